#pragma once

#include <QAudioFormat>
#include <QBuffer>
#include <QByteArray>
#include <QObject>

class QAudioSink;

namespace vexal::ui {

// One of the two button sounds: Enter, a soft short tick (moving into a button), or Click, a
// short click. The sounds are made here as a few milliseconds of PCM and played on the
// default audio output without blocking. Where there is no output device, or it fails, play()
// is silent; it still counts, so tests can see whether a command played its sound.
class FlatSound : public QObject {
    Q_OBJECT
public:
    enum class Kind { Enter, Click };

    explicit FlatSound(Kind kind = Kind::Click, QObject *parent = nullptr);
    ~FlatSound() override;

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);

    // Starts the sound (again from its beginning if it is still playing) and returns at once.
    void play();
    int playCount() const { return m_playCount; }

    // False keeps every FlatSound of the process silent (play() still counts).
    static void setOutputEnabled(bool enabled);
    static bool outputEnabled();

    // The sound as PCM in `format` (any rate and channel count; 8, 16 and 32 bit integer or
    // float samples). The clips are 35 ms (Enter) and 45 ms (Click) long.
    static QByteArray synthesize(Kind kind, const QAudioFormat &format);
    // The format the sounds are made in when the device takes it: 22050 Hz, mono, 16 bit.
    static QAudioFormat clipFormat();

private:
    bool ensureSink();
    void dropSink();

    Kind m_kind;
    int m_playCount = 0;
    bool m_unavailable = false; // no device, or the device failed: stay silent
    QAudioSink *m_sink = nullptr;
    QAudioFormat m_format;
    QByteArray m_pcm;
    QBuffer m_buffer;
};

} // namespace vexal::ui
