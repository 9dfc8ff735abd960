#include "access/PasswordFile.h"

#include "io/AtomicFile.h"
#include "io/FileSystem.h"
#include "settings/Settings.h"

#include <QByteArray>
#include <QFileInfo>

#include <sodium.h>

namespace vexal::access {

namespace {

// libsodium is started once, on first use.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The UTF-8 bytes of a typed password, wiped when they go out of scope.
class PasswordBytes {
public:
    explicit PasswordBytes(const QString &text) : m_bytes(text.toUtf8()) { }
    ~PasswordBytes()
    {
        if (!m_bytes.isEmpty())
            sodium_memzero(m_bytes.data(), static_cast<size_t>(m_bytes.size()));
    }
    PasswordBytes(const PasswordBytes &) = delete;
    PasswordBytes &operator=(const PasswordBytes &) = delete;

    const char *data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

constexpr char kHashPrefix[] = "$argon2id$";

// Reads the password file `path` when it is there: *missing says it is not.
io::Status readPasswordFile(const QString &path, bool *missing)
{
    QByteArray data;
    return io::readWholeFile(path, &data, missing);
}

} // namespace

QString hashPassword(const QString &password)
{
    if (!sodiumReady())
        return QString();
    const PasswordBytes bytes(password);
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.data(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return QString();
    return QString::fromLatin1(hash);
}

bool isPasswordHash(const QString &stored)
{
    if (!sodiumReady() || !stored.startsWith(QLatin1String(kHashPrefix))
        || stored.size() >= int(crypto_pwhash_STRBYTES))
        return false;
    for (const QChar c : stored) {
        if (c.unicode() < 0x21 || c.unicode() > 0x7E)
            return false;
    }
    const QByteArray text = stored.toLatin1();
    // -1: the text cannot be decoded as a hash; 0 or 1: it can (with our limits or others).
    return crypto_pwhash_str_needs_rehash(text.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != -1;
}

bool verifyPassword(const QString &stored, const QString &typed)
{
    if (!isPasswordHash(stored))
        return false;
    const QByteArray hash = stored.toLatin1();
    const PasswordBytes bytes(typed);
    return crypto_pwhash_str_verify(hash.constData(), bytes.data(), bytes.size()) == 0;
}

io::Status setPassword(settings::IniFile &file, const QString &userName, const QString &password)
{
    // The hash is made before anything is written, so that a failure leaves the file as it was.
    const QString hash = hashPassword(password);
    if (hash.isEmpty())
        return io::Status::failure(
            QStringLiteral("암호를 저장하지 못했습니다: 암호를 변환할 메모리가 부족합니다."));
    // The hash goes in before the switch: a write that fails on the way never leaves the
    // password switched on without a hash that opens it (nobody could start the program).
    io::Status s = settings::writeKey(file, settings::kSecretPassword, hash);
    if (s)
        s = settings::writeKey(file, settings::kSecret, true);
    if (s)
        s = settings::writeKey(file, settings::kPasswordUserName, userName);
    return s;
}

io::Status switchPasswordOff(settings::IniFile &file)
{
    return settings::writeKey(file, settings::kSecret, false);
}

bool hasStoredPassword(const settings::IniFile &file)
{
    return isPasswordHash(settings::readKey(file, settings::kSecretPassword));
}

bool passwordAccepted(const settings::IniFile &file, const QString &typed)
{
    // A file that cannot be read lets nobody through (its switch would read as off).
    bool missing = false;
    if (!readPasswordFile(file.fileName(), &missing))
        return false;
    if (!settings::passwordSwitchedOn(file))
        return true;
    // A missing key reads as the empty text, which is no hash and so matches nothing.
    return verifyPassword(settings::readKey(file, settings::kSecretPassword), typed);
}

GateCheck checkGate(const QString &bookFile)
{
    GateCheck check;
    check.passwordFile = settings::passwordFilePathFor(bookFile);
    bool missing = false;
    io::Status read = readPasswordFile(check.passwordFile, &missing);
    if (read && missing) {
        const QString former = settings::formerPasswordFilePath();
        QByteArray data;
        bool formerMissing = false;
        read = io::readWholeFile(former, &data, &formerMissing);
        if (!read) {
            check.passwordFile = former;
        } else if (!formerMissing) {
            // Moved: the copy is whole beside the book before the old one goes.
            if (io::writeFileAtomically(check.passwordFile, data))
                io::FileSystem::current().remove(former);
            else
                check.passwordFile = former;
            missing = false;
        }
    }
    if (!read) {
        check.need = GateNeed::Unreadable;
        check.error = read.message();
        return check;
    }
    if (missing)
        return check;
    const settings::IniFile file(check.passwordFile);
    check.need = settings::passwordSwitchedOn(file) ? GateNeed::Password : GateNeed::Open;
    return check;
}

QString unreadablePasswordFileText(const GateCheck &check)
{
    return QStringLiteral("주소록을 지키는 암호 파일(%1)을 읽을 수 없어 주소록을 열지 않습니다.\n%2")
        .arg(QFileInfo(check.passwordFile).fileName(), check.error);
}

} // namespace vexal::access
