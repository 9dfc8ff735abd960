// The button sounds reach an audio output: each is played through FlatSound on the default
// output and heard on that output's monitor. The test starts a sound server of its own with a
// null output (a PulseAudio null sink) where pulseaudio is installed, so it plays nothing on
// the machine's speakers and needs no sound card; without one it uses the output there is, and
// skips only when there is none at all.

#include "ui/FlatSound.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

using vexal::ui::FlatSound;

Q_DECLARE_METATYPE(vexal::ui::FlatSound::Kind)

namespace {

// The loudest sample of 16-bit PCM.
int peakOf(const QByteArray &pcm)
{
    int peak = 0;
    for (qsizetype at = 0; at + 1 < pcm.size(); at += 2)
        peak = qMax(peak, qAbs(int(qFromLittleEndian<qint16>(pcm.constData() + at))));
    return peak;
}

// Well above the silence of a null sink (0), well below either sound's peak, which a server may
// play with the first milliseconds cut off.
constexpr int kAudible = 32767 / 100;

// Reads from `input` for `ms` milliseconds, or until it hears something audible.
QByteArray listen(QIODevice *input, int ms)
{
    QByteArray heard;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms && peakOf(heard) <= kAudible) {
        QTest::qWait(20);
        heard += input->readAll();
    }
    return heard;
}

} // namespace

class SoundOutputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everySoundReachesTheOutput_data();
    void everySoundReachesTheOutput();

private:
    std::unique_ptr<QTemporaryDir> m_serverFolder;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_input = nullptr;
    QProcess m_server;
    bool m_ownServer = false;
};

void SoundOutputTest::initTestCase()
{
    // Before anything asks Qt for an audio device: Qt connects to the sound server once.
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulseaudio.isEmpty())
        return;
    m_serverFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_serverFolder->isValid());
    const QString folder = m_serverFolder->path();
    const QString socket = QDir(folder).filePath(QStringLiteral("native"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), folder);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start(pulseaudio,
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                    QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                    QStringLiteral("-F"), QStringLiteral("/dev/null"),
                    QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                    QStringLiteral("--load=module-null-sink sink_name=vexal_test"),
                    // Qt lists no monitor among the inputs: the same sound as a source.
                    QStringLiteral("--load=module-remap-source master=vexal_test.monitor "
                                   "source_name=vexal_test_heard")});
    QVERIFY2(m_server.waitForStarted(5000), qPrintable(m_server.errorString()));
    QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(socket) || m_server.state() != QProcess::Running,
                              "the sound server does not open its socket", 10000);
    QVERIFY2(m_server.state() == QProcess::Running, m_server.readAll().constData());
    qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
    m_ownServer = true;
}

void SoundOutputTest::cleanupTestCase()
{
    if (m_source)
        m_source->stop();
    m_source.reset();
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }
}

void SoundOutputTest::everySoundReachesTheOutput_data()
{
    QTest::addColumn<FlatSound::Kind>("kind");
    QTest::newRow("Enter") << FlatSound::Kind::Enter;
    QTest::newRow("Click") << FlatSound::Kind::Click;
}

void SoundOutputTest::everySoundReachesTheOutput()
{
    QFETCH(FlatSound::Kind, kind);
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull()) {
        QVERIFY2(!m_ownServer, "the null sink of the test's own sound server is not seen as an output");
        QSKIP("no audio output can exist here: no sound server runs and pulseaudio is not installed");
    }
    // An input that hears what is played on the output: the null sink's monitor, offered as a
    // source of its own.
    QAudioDevice monitor;
    QStringList inputs;
    for (const QAudioDevice &input : QMediaDevices::audioInputs()) {
        inputs << QString::fromUtf8(input.id());
        if (input.id() == "vexal_test_heard")
            monitor = input;
    }
    if (monitor.isNull()) {
        QVERIFY2(!m_ownServer,
                 qPrintable(QStringLiteral("the null sink %1 cannot be heard among %2")
                                .arg(QString::fromUtf8(output.id()), inputs.join(QLatin1Char(' ')))));
        QSKIP("the audio output here is not the test's own null sink: nothing can listen to it");
    }
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    QVERIFY(monitor.isFormatSupported(format));
    // Recording runs from the first sound to the last: a new recording takes a while to start.
    if (!m_source) {
        m_source = std::make_unique<QAudioSource>(monitor, format);
        m_source->setBufferSize(format.bytesForDuration(50000)); // short fragments: heard at once
        m_input = m_source->start();
        QVERIFY2(m_input, "the monitor cannot be recorded");
        // An idle null sink sends nothing: play silence until the recording delivers it.
        QBuffer silence;
        silence.setData(QByteArray(format.bytesForDuration(3000000), '\0'));
        silence.open(QIODevice::ReadOnly);
        QAudioSink warmUp(output, format);
        warmUp.start(&silence);
        qsizetype recorded = 0;
        QTRY_VERIFY2_WITH_TIMEOUT((recorded += m_input->readAll().size()) > 0,
                                  "the recording of the output never starts", 5000);
        warmUp.stop();
        QTest::qWait(100);
        m_input->readAll();
    }
    QIODevice *input = m_input;

    // Silence first (or nothing at all, as an idle null sink sends nothing): what the check hears
    // is the sound, not noise of the output.
    const QByteArray before = listen(input, 300);
    QVERIFY2(peakOf(before) < kAudible / 10, qPrintable(QString::number(peakOf(before))));

    FlatSound sound(kind);
    sound.play();
    const QByteArray heard = listen(input, 5000);
    QVERIFY2(peakOf(heard) > kAudible,
             qPrintable(QStringLiteral("peak %1 in %2 bytes").arg(peakOf(heard)).arg(heard.size())));
}

QTEST_MAIN(SoundOutputTest)
#include "tst_soundoutput.moc"
