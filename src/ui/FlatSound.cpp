#include "ui/FlatSound.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace vexal::ui {

namespace {

bool &outputSwitch()
{
    static bool enabled = true;
    return enabled;
}

constexpr double kPi = 3.14159265358979323846;

// The two sounds as functions of time: value(kind, t) is the sample at t seconds, in -1..1.
struct Voice {
    double durationMs;
    double value(FlatSound::Kind kind, double t, quint32 &noise) const
    {
        // A short ramp in and out keeps the ends free of pops.
        const double ms = t * 1000.0;
        double envelope = 1.0;
        if (ms < 1.0)
            envelope = ms;
        else if (ms > durationMs - 3.0)
            envelope = std::max(0.0, (durationMs - ms) / 3.0);

        if (kind == FlatSound::Kind::Enter) {
            // A soft tick: a high sine that dies away quickly.
            return envelope * 0.20 * std::exp(-t / 0.007) * std::sin(2.0 * kPi * 2200.0 * t);
        }
        // A click: a burst of noise over a short mid-pitched knock.
        noise = noise * 1664525u + 1013904223u;
        const double white = (double(noise >> 8) / double(1u << 24)) * 2.0 - 1.0;
        const double knock = std::exp(-t / 0.010) * std::sin(2.0 * kPi * 900.0 * t);
        return envelope * (0.30 * std::exp(-t / 0.003) * white + 0.32 * knock);
    }
};

} // namespace

FlatSound::FlatSound(Kind kind, QObject *parent) : QObject(parent), m_kind(kind)
{ }

FlatSound::~FlatSound()
{
    dropSink();
}

void FlatSound::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    if (m_sink) {
        m_sink->stop();
        m_buffer.close();
        m_pcm = synthesize(m_kind, m_format);
    }
}

void FlatSound::setOutputEnabled(bool enabled)
{
    outputSwitch() = enabled;
}

bool FlatSound::outputEnabled()
{
    return outputSwitch();
}

QAudioFormat FlatSound::clipFormat()
{
    QAudioFormat format;
    format.setSampleRate(22050);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

QByteArray FlatSound::synthesize(Kind kind, const QAudioFormat &format)
{
    const int rate = format.sampleRate();
    const int channels = format.channelCount();
    const int bytes = format.bytesPerSample();
    if (rate <= 0 || channels <= 0 || bytes <= 0)
        return QByteArray();

    const Voice voice{kind == Kind::Enter ? 35.0 : 45.0};
    const int frames = int(std::lround(rate * voice.durationMs / 1000.0));
    QByteArray pcm(qsizetype(frames) * channels * bytes, '\0');
    char *out = pcm.data();
    quint32 noise = 0x2000u;
    for (int i = 0; i < frames; ++i) {
        const double v = std::clamp(voice.value(kind, double(i) / rate, noise), -1.0, 1.0);
        for (int c = 0; c < channels; ++c) {
            switch (format.sampleFormat()) {
            case QAudioFormat::UInt8:
                *reinterpret_cast<quint8 *>(out) = quint8(std::lround(128.0 + v * 127.0));
                break;
            case QAudioFormat::Int16:
                qToLittleEndian<qint16>(qint16(std::lround(v * 32767.0)), out);
                break;
            case QAudioFormat::Int32:
                qToLittleEndian<qint32>(qint32(std::lround(v * 2147483647.0)), out);
                break;
            case QAudioFormat::Float:
                qToLittleEndian<float>(float(v), out);
                break;
            default:
                return QByteArray();
            }
            out += bytes;
        }
    }
    return pcm;
}

bool FlatSound::ensureSink()
{
    if (m_sink)
        return true;
    if (m_unavailable)
        return false;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        m_unavailable = true;
        return false;
    }
    m_format = clipFormat();
    if (!device.isFormatSupported(m_format))
        m_format = device.preferredFormat();
    m_pcm = synthesize(m_kind, m_format);
    if (m_pcm.isEmpty()) {
        m_unavailable = true;
        return false;
    }
    m_sink = new QAudioSink(device, m_format, this);
    connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (!m_sink)
            return;
        const QAudio::Error error = m_sink->error();
        if (error == QAudio::OpenError || error == QAudio::IOError || error == QAudio::FatalError) {
            // The device is gone or refuses us: stay silent from now on instead of failing
            // (and complaining) at every button.
            m_unavailable = true;
            QMetaObject::invokeMethod(
                this, [this] { dropSink(); }, Qt::QueuedConnection);
        } else if (state == QAudio::IdleState) {
            // Played to the end: let go of the stream, unless a new play has begun meanwhile.
            const int played = m_playCount;
            QMetaObject::invokeMethod(
                this,
                [this, played] {
                    if (m_sink && m_playCount == played && m_sink->state() == QAudio::IdleState)
                        m_sink->stop();
                },
                Qt::QueuedConnection);
        }
    });
    return true;
}

void FlatSound::dropSink()
{
    if (!m_sink)
        return;
    QAudioSink *sink = m_sink;
    m_sink = nullptr;
    sink->disconnect(this);
    sink->stop();
    m_buffer.close();
    delete sink;
}

void FlatSound::play()
{
    ++m_playCount;
    if (!outputSwitch() || !ensureSink())
        return;
    m_sink->stop();
    m_buffer.close();
    m_buffer.setData(m_pcm);
    m_buffer.open(QIODevice::ReadOnly);
    m_sink->start(&m_buffer);
}

} // namespace vexal::ui
