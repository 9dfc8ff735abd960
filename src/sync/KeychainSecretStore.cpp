#include "sync/KeychainSecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace vexal::sync {

namespace {

const QString kService = QStringLiteral("vexal2000-sync");
constexpr int kAnswerWaitMs = 5000;

struct JobEnd {
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString password;
};

// Runs `job` (which deletes itself when it ends) and waits for its end or the time limit. The
// answer outlives the wait, so a store that answers late writes into it harmlessly.
std::shared_ptr<JobEnd> runJob(QKeychain::Job *job)
{
    auto end = std::make_shared<JobEnd>();
    QEventLoop loop;
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, job, [end](QKeychain::Job *done) {
        end->finished = true;
        end->error = done->error();
        end->errorText = done->errorString();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
            end->password = read->textData();
    });
    QObject::connect(job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kAnswerWaitMs, &loop, &QEventLoop::quit);
    job->start();
    if (!end->finished)
        loop.exec();
    if (!end->finished) {
        end->error = QKeychain::OtherError;
        end->errorText =
            QStringLiteral("암호 보관함이 %1초 안에 답하지 않았습니다").arg(kAnswerWaitMs / 1000);
    }
    return end;
}

// Why the store could not be used, in words a user can act on: the store's own text is often
// only "Unknown error".
QString whyNot(const JobEnd &end)
{
    QString why;
    switch (end.error) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        why = QStringLiteral("이 데스크톱에는 암호 보관함이 없습니다");
        break;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        why = QStringLiteral("암호 보관함이 접근을 거절했습니다");
        break;
    default:
        why = QStringLiteral("암호 보관함을 쓸 수 없습니다");
        break;
    }
    if (!end.errorText.isEmpty() && end.errorText != QLatin1String("Unknown error"))
        why += QStringLiteral(": ") + end.errorText;
    return why;
}

} // namespace

SecretStore::Answer KeychainSecretStore::readPassword(const QString &account)
{
    auto *job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(account);
    const std::shared_ptr<JobEnd> end = runJob(job);
    Answer answer;
    if (end->error == QKeychain::NoError || end->error == QKeychain::EntryNotFound) {
        answer.available = true;
        answer.password = end->error == QKeychain::NoError ? end->password : QString();
    } else {
        answer.error = whyNot(*end);
    }
    return answer;
}

io::Status KeychainSecretStore::writePassword(const QString &account, const QString &password)
{
    auto *job = new QKeychain::WritePasswordJob(kService);
    job->setKey(account);
    job->setTextData(password);
    const std::shared_ptr<JobEnd> end = runJob(job);
    if (end->error != QKeychain::NoError)
        return io::Status::failure(whyNot(*end));
    return io::Status::success();
}

} // namespace vexal::sync
