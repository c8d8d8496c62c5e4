/*
 * Turns the measurement's callbacks into output lines, as text or as compact JSON. The static
 * functions only build a line; the member functions decide whether it is printed. Two flags govern
 * that: one remembers that a reflector was once ready, the other that the run has failed, after
 * which nothing more is written. Each line ends with Qt::endl, which flushes, so a reader in a
 * pipe sees it at once.
 */
#include "ProbeReport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "protocol/PrintableText.h"

namespace {

QString Json(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString LinkWord(bool wireless)
{
    return wireless ? QStringLiteral("wireless") : QStringLiteral("wired");
}

} // namespace

ProbeReport::ProbeReport(QTextStream& out, Format format, std::function<std::string()> reflector)
    : m_out(out), m_format(format), m_reflector(std::move(reflector))
{
}

QString ProbeReport::SampleLine(Format format, std::int32_t remaining, std::int32_t throughput,
                                std::int32_t stability, const std::string& reflector,
                                const std::optional<LinkReading>& link)
{
    // JSON takes the name byte by byte as Latin-1, so no byte is invalid, and the encoder escapes
    // control characters. Text has no such escaping and needs PrintableText.
    if (format == Format::Json) {
        QJsonObject line{
            {"remaining", remaining},
            {"throughput", throughput},
            {"stability", stability},
            {"reflector",
             QString::fromLatin1(reflector.data(), static_cast<qsizetype>(reflector.size()))}};
        if (link) {
            // The reading arrives as JSON text and is parsed again so that it nests as an object;
            // inserted as it is, it would become one quoted string.
            line.insert(QStringLiteral("link"),
                        QJsonDocument::fromJson(QByteArray::fromStdString(LinkReadingJson(*link)))
                            .object());
        }
        return Json(line);
    }
    // All four values go into one arg call, which replaces in a single pass: a reflector name
    // containing "%1" is left as it is.
    QString text =
        QStringLiteral("Samples Remaining: %1  Throughput: %2 KB/s  Stability: \u00B1%3 KB/s  "
                       "Reflector: %4")
            .arg(QString::number(remaining), QString::number(throughput),
                 QString::number(stability), QString::fromStdString(PrintableText(reflector)));
    if (link) {
        text += QStringLiteral("  Link: ") + QString::fromStdString(LinkShortText(*link));
    }
    return text;
}

QString ProbeReport::LinkLine(Format format, bool ready, bool localWireless, bool remoteWireless)
{
    if (format == Format::Json)
        return Json({{"event", "link"},
                     {"ready", ready},
                     {"localWireless", localWireless},
                     {"remoteWireless", remoteWireless}});
    if (!ready)
        return QStringLiteral("Link: not ready");
    return QStringLiteral("Link: ready, this computer %1, reflector %2")
        .arg(LinkWord(localWireless), LinkWord(remoteWireless));
}

QString ProbeReport::LiveLine(Format format, bool live, const std::string& reason)
{
    const QString why = QString::fromStdString(PrintableText(reason));
    if (format == Format::Json)
        return Json({{"event", "live"}, {"live", live}, {"reason", why}});
    return live ? QStringLiteral("Figures: live")
                : QStringLiteral("Figures: not live, %1").arg(why);
}

QString ProbeReport::ErrorLine(const QString& reason)
{
    // Takes no format, since in text mode ReportFailure prints nothing here.
    return Json({{"event", "error"}, {"reason", reason}});
}

void ProbeReport::OnStats(std::int32_t remaining, std::int32_t throughput, std::int32_t stability)
{
    if (m_bEnded)
        return;
    m_out << SampleLine(m_format, remaining, throughput, stability, m_reflector(), m_link)
          << Qt::endl;
    // Called after the line is out, because the handler may end the run: the last sample counted
    // has then been printed.
    if (m_onSample)
        m_onSample();
}

void ProbeReport::SetLinkState(bool ready, bool localWireless, bool remoteWireless)
{
    // Set before the early return and never cleared, so a reflector that is lost later still
    // counts as heard.
    m_bHeardReflector = m_bHeardReflector || ready;
    const LinkState state{ready, localWireless, remoteWireless};
    // m_lastLink starts empty and equals no state, so the first report is printed even when it is
    // "not ready".
    if (m_bEnded || m_lastLink == state)
        return;
    m_lastLink = state;
    m_out << LinkLine(m_format, ready, localWireless, remoteWireless) << Qt::endl;
}

// Until a reflector is heard the figures cannot be live, and the run's own failure says why.
void ProbeReport::SetLive(bool live, const std::string& reason)
{
    if (m_bEnded || !m_bHeardReflector)
        return;
    m_out << LiveLine(m_format, live, reason) << Qt::endl;
}

void ProbeReport::ReportFailure(const QString& reason)
{
    if (m_bEnded)
        return;
    // Set in text mode too, so that late samples or link changes print nothing after the failure.
    m_bEnded = true;
    if (m_format == Format::Json)
        m_out << ErrorLine(reason) << Qt::endl;
}
