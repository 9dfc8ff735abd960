#pragma once

#include "sync/SyncAccount.h"

namespace vexal::sync {

// The desktop's secret store (the keyring of GNOME, KDE's wallet) through qtkeychain. Each
// call waits for the store's answer in a local event loop, at most a few seconds: a store
// that does not answer in that time counts as none.
class KeychainSecretStore : public SecretStore {
public:
    Answer readPassword(const QString &account) override;
    io::Status writePassword(const QString &account, const QString &password) override;
};

} // namespace vexal::sync
