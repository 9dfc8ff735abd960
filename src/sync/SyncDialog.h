#pragma once

#include "sync/CardSync.h"
#include "sync/SyncAccount.h"
#include "ui/ProgramDialog.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace vexal::store {
class AddressBook;
}

namespace vexal::ui {
class FlatEdit;
}

namespace vexal::sync {

// The account window of the CardDAV sync, "주소록 동기화": server address, user name and
// password, and "지금 동기화", which runs the sync in its progress window and ends with a summary
// box. The address and user name are kept in the settings file, the password in the desktop's
// secret store; where none answers, the window says so and asks for the password at every
// sync. It stays open for another sync; Esc or "닫기" closes it.
class SyncDialog : public ui::ProgramDialog {
    Q_OBJECT

public:
    // Picks one of several address books on the server (its index), or -1 for none.
    using BookChooser = std::function<int(const QList<AddressBookInfo> &)>;

    // `secrets`: the secret store to use; none means the desktop's own (qtkeychain).
    SyncDialog(store::AddressBook &book, const ui::Theme &theme, QWidget *parent,
               std::unique_ptr<SecretStore> secrets = nullptr);
    ~SyncDialog() override;

    // Replaces the list window that asks which address book to sync (tests).
    void setBookChooser(BookChooser chooser) { m_chooser = std::move(chooser); }
    // The report of the last sync run from this window.
    const SyncReport &lastReport() const { return m_report; }

    // The list window that asks which of the server's address books to sync.
    static int chooseAddressBook(const QList<AddressBookInfo> &books, QWidget *parent);

signals:
    // A sync wrote the book: the opener shows it again, counted afresh.
    void bookWritten();

public slots:
    void syncNow(); // 지금 동기화

protected:
    // The first empty box takes the focus.
    void firstShown() override;

private:
    // Fills the boxes from the settings file and the secret store.
    void loadAccount();

    store::AddressBook &m_book;
    std::unique_ptr<SecretStore> m_secrets;
    BookChooser m_chooser;
    ui::FlatEdit *m_urlEdit = nullptr;
    ui::FlatEdit *m_userEdit = nullptr;
    ui::FlatEdit *m_passwordEdit = nullptr;
    QLabel *m_passwordNote = nullptr; // why the password is asked at every sync
    QPushButton *m_syncButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    bool m_secretStoreAnswers = false;
    SyncReport m_report;
};

} // namespace vexal::sync
