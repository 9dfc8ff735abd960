#include "sync/SyncDialog.h"

#include "access/PasswordEcho.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/AddressBook.h"
#include "sync/KeychainSecretStore.h"
#include "sync/SyncProgressDialog.h"
#include "ui/Accessible.h"
#include "ui/FlatControls.h"
#include "ui/MessageBox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vexal::sync {

using ui::Buttons;
using ui::Icon;
using ui::labelFor;
using ui::MessageBox;
using ui::named;

namespace {

const QString kCaption = QStringLiteral("주소록 동기화");

} // namespace

SyncDialog::SyncDialog(store::AddressBook &book, const ui::Theme &theme, QWidget *parent,
                       std::unique_ptr<SecretStore> secrets)
    : ProgramDialog(QStringLiteral("syncDialog"), kCaption,
                    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
                    parent),
      m_book(book), m_secrets(std::move(secrets))
{
    if (!m_secrets)
        m_secrets = std::make_unique<KeychainSecretStore>();

    auto *outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(8);

    auto *group = named(new QGroupBox(QStringLiteral("CardDAV 서버 계정"), this), "accountGroup");
    auto *grid = new QGridLayout(group);
    m_urlEdit = named(new ui::FlatEdit(group), "urlEdit");
    m_urlEdit->setMinimumWidth(300);
    m_urlEdit->setPlaceholderText(QStringLiteral("https://"));
    grid->addWidget(labelFor(QStringLiteral("서버 주소:"), m_urlEdit, group), 0, 0);
    grid->addWidget(m_urlEdit, 0, 1);
    m_userEdit = named(new ui::FlatEdit(group), "userEdit");
    grid->addWidget(labelFor(QStringLiteral("사용자 이름:"), m_userEdit, group), 1, 0);
    grid->addWidget(m_userEdit, 1, 1);
    m_passwordEdit = named(new ui::FlatEdit(group), "passwordEdit");
    access::showAsAsterisks(m_passwordEdit);
    grid->addWidget(labelFor(QStringLiteral("암호:"), m_passwordEdit, group), 2, 0);
    grid->addWidget(m_passwordEdit, 2, 1);
    m_passwordNote = named(new QLabel(group), "passwordNote");
    m_passwordNote->setWordWrap(true);
    m_passwordNote->setTextFormat(Qt::PlainText);
    m_passwordNote->hide();
    grid->addWidget(m_passwordNote, 3, 0, 1, 2);
    outer->addWidget(group);

    auto *note = new QLabel(QStringLiteral("서버 주소는 주소록의 주소나 서버의 주소를 넣습니다. "
                                           "서버에 주소록이 여럿이면 고르게 합니다."),
                            this);
    note->setObjectName(QStringLiteral("addressNote"));
    note->setWordWrap(true);
    outer->addWidget(note);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    m_syncButton = named(new ui::FlatButton(QStringLiteral("지금 동기화"), this), "syncButton");
    m_closeButton = named(new ui::FlatButton(QStringLiteral("닫기"), this), "closeButton");
    for (QPushButton *b : {m_syncButton, m_closeButton}) {
        b->setAccessibleName(b->text());
        row->addWidget(b);
    }
    m_syncButton->setDefault(true);
    m_closeButton->setAutoDefault(false);
    connect(m_syncButton, &QPushButton::clicked, this, &SyncDialog::syncNow);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    outer->addLayout(row);
    setThemedControls(theme, {m_urlEdit, m_userEdit, m_passwordEdit});

    loadAccount();
}

SyncDialog::~SyncDialog() = default;

void SyncDialog::firstShown()
{
    (m_urlEdit->text().isEmpty()        ? m_urlEdit
         : m_userEdit->text().isEmpty() ? m_userEdit
                                        : m_passwordEdit)
        ->setFocus();
}

void SyncDialog::loadAccount()
{
    const SyncAccount account = readSyncAccount(settings::settingsFile());
    m_urlEdit->setText(account.url);
    m_userEdit->setText(account.user);
    const SecretStore::Answer answer = m_secrets->readPassword(secretKey(account));
    m_secretStoreAnswers = answer.available;
    if (answer.available) {
        if (!account.url.isEmpty() && !account.user.isEmpty())
            m_passwordEdit->setText(answer.password);
        return;
    }
    m_passwordNote->setText(QStringLiteral("암호 보관함(키링)이 응답하지 않아 암호를 저장할 수 없습니다. "
                                           "동기화할 때마다 암호를 넣어 주세요. (%1)")
                                .arg(answer.error));
    ui::setAccessibleLabel(m_passwordNote, m_passwordNote->text());
    m_passwordNote->show();
}

int SyncDialog::chooseAddressBook(const QList<AddressBookInfo> &books, QWidget *parent)
{
    QDialog choice(parent,
                   Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    choice.setObjectName(QStringLiteral("addressBookChoice"));
    choice.setWindowTitle(QStringLiteral("주소록 고르기"));
    auto *layout = new QVBoxLayout(&choice);
    auto *list = named(new ui::FlatListBox(&choice), "bookList");
    auto *label =
        new QLabel(QStringLiteral("서버에 주소록이 여럿 있습니다. 동기화할 주소록을 고르세요."), &choice);
    ui::setAccessibleLabel(list, label->text());
    for (const AddressBookInfo &b : books) {
        const QString address = b.url.toDisplayString();
        list->addItem(b.displayName.isEmpty() ? address
                                              : QStringLiteral("%1 (%2)").arg(b.displayName, address));
    }
    list->setCurrentRow(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &choice);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &choice, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &choice, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &choice, &QDialog::accept);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addWidget(buttons);
    return choice.exec() == QDialog::Accepted ? list->currentRow() : -1;
}

void SyncDialog::syncNow()
{
    const auto refuse = [this](const QString &text, QWidget *box) {
        MessageBox::show(this, kCaption, text, Icon::Warning, Buttons::Ok);
        box->setFocus();
    };
    SyncAccount account{m_urlEdit->text().trimmed(), m_userEdit->text().trimmed()};
    QUrl address = syncAddress(account.url);
    if (!address.isValid())
        return refuse(
            QStringLiteral("서버 주소를 알맞게 넣어 주세요.\n예: https://cloud.example.org/remote.php/dav"),
            m_urlEdit);
    // A user name and password typed into the address go to their boxes; the address is kept
    // without them.
    if (!address.userInfo().isEmpty()) {
        QString user = account.user, password = m_passwordEdit->text();
        address = addressWithoutLogin(address, &user, &password);
        account = SyncAccount{address.toString(), user};
        m_urlEdit->setText(account.url);
        m_userEdit->setText(user);
        m_passwordEdit->setText(password);
    }
    if (account.user.isEmpty())
        return refuse(QStringLiteral("사용자 이름을 넣어 주세요."), m_userEdit);
    if (m_passwordEdit->text().isEmpty())
        return refuse(QStringLiteral("암호를 넣어 주세요."), m_passwordEdit);

    settings::IniFile file = settings::settingsFile();
    if (io::Status s = writeSyncAccount(file, account); !s)
        MessageBox::show(this, kCaption,
                         QStringLiteral("서버 주소와 사용자 이름을 설정 파일에 저장하지 못했습니다. "
                                        "동기화는 합니다.\n\n%1")
                             .arg(s.message()),
                         Icon::Warning, Buttons::Ok);

    SyncOptions options;
    options.url = address;
    options.user = account.user;
    options.password = m_passwordEdit->text();
    bool chosen = false;
    options.chooseBook = [this, &chosen](const QList<AddressBookInfo> &books) {
        const int index = m_chooser ? m_chooser(books) : chooseAddressBook(books, MessageBox::ownerFor(this));
        chosen = index >= 0;
        return index;
    };

    SyncProgressDialog work(m_book, options, this);
    work.exec();
    m_report = work.report();
    if (m_report.bookWritten)
        emit bookWritten();

    if (m_report.end == SyncEnd::Done) {
        // The address book chosen is the one to sync next time, without asking again.
        if (chosen && m_report.addressBook.isValid()) {
            account.url = m_report.addressBook.toString();
            m_urlEdit->setText(account.url);
            writeSyncAccount(file, account); // the first write said so if this file cannot be written
        }
        if (m_secretStoreAnswers) {
            if (io::Status s = m_secrets->writePassword(secretKey(account), m_passwordEdit->text()); !s) {
                m_secretStoreAnswers = false;
                m_passwordNote->setText(QStringLiteral("암호 보관함(키링)에 암호를 저장하지 못했습니다. "
                                                       "동기화할 때마다 암호를 넣어 주세요. (%1)")
                                            .arg(s.message()));
                m_passwordNote->show();
            }
        }
        MessageBox::show(this, kCaption, syncSummaryText(m_report),
                         m_report.problems.isEmpty() && m_report.refused.isEmpty() ? Icon::Information
                                                                                   : Icon::Warning,
                         Buttons::Ok);
    } else {
        MessageBox::show(this, kCaption, syncFailureText(m_report),
                         m_report.end == SyncEnd::Failed ? Icon::Error : Icon::Information, Buttons::Ok);
    }
    // Without a secret store nothing keeps the password: the next sync asks for it again.
    if (!m_secretStoreAnswers)
        m_passwordEdit->clear();
}

} // namespace vexal::sync
