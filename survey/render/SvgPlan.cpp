/*
 * Reads an SVG plan from a device and hands its text back only when the checks here find no target
 * outside it. ReadSelfContainedSvg chooses by the first two bytes: gzip data goes through Inflate,
 * other input through ReadPlain, both under the same size bound. CheckReferences then walks the
 * text as XML and passes attributes, style text and the DTD to the NamesOutside helpers. The first
 * refusal ends the work and reaches the caller in place of the text.
 */
#include "survey/render/SvgPlan.h"

#include <optional>

#include <QIODevice>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zlib.h>

namespace {

constexpr int kChunk = 64 * 1024;
// Adding 16 to MAX_WBITS makes zlib expect a gzip header and trailer instead of its own format.
constexpr int kGzipWindowBits = 16 + MAX_WBITS;

std::variant<QByteArray, SvgRefusal> ReadPlain(QIODevice& device)
{
    // One byte past the bound is enough to tell a text that is too long from one that fits
    // exactly.
    QByteArray text = device.read(kMaxSvgPlanBytes + 1);
    if (text.size() > kMaxSvgPlanBytes) {
        return SvgRefusal::TooLarge;
    }
    return text;
}

// Inflates chunk by chunk and stops at the bound, so a small file that unpacks to gigabytes
// costs no more than the bound.
std::variant<QByteArray, SvgRefusal> Inflate(QIODevice& device)
{
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) {
        return SvgRefusal::Unreadable;
    }
    QByteArray out;
    QByteArray in;
    int status = Z_OK;
    while (status != Z_STREAM_END && !(in = device.read(kChunk)).isEmpty()) {
        stream.next_in = reinterpret_cast<Bytef*>(in.data());
        stream.avail_in = static_cast<uInt>(in.size());
        do {
            const qsizetype before = out.size();
            // The bound is 512 chunks of 64 KiB. A text of exactly that size still gets another
            // pass to reach its trailer; one byte more is refused.
            if (before > kMaxSvgPlanBytes) {
                inflateEnd(&stream);
                return SvgRefusal::TooLarge;
            }
            out.resize(before + kChunk);
            // Set anew on each pass, since the resize may have moved the buffer.
            stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
            stream.avail_out = kChunk;
            status = inflate(&stream, Z_NO_FLUSH);
            // Drops the unused tail: with 1000 bytes left in avail_out, 64536 of the chunk's 65536
            // are kept.
            out.resize(before + kChunk - static_cast<qsizetype>(stream.avail_out));
        } while (status == Z_OK && stream.avail_out == 0);
        // Z_BUF_ERROR only means that input ran out just as a chunk was filled, so the next read
        // carries on.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            break;
        }
    }
    inflateEnd(&stream);
    if (out.size() > kMaxSvgPlanBytes) {
        return SvgRefusal::TooLarge;
    }
    // Input that ends before the gzip trailer lands here too.
    if (status != Z_STREAM_END) {
        return SvgRefusal::Unreadable;
    }
    return out;
}

// An empty target or a relative file name counts as outside.
bool IsInside(QStringView target)
{
    const QStringView trimmed = target.trimmed();
    return trimmed.startsWith(u'#') || trimmed.startsWith(u"data:", Qt::CaseInsensitive);
}

// url(...) in attributes and style sheets, and style sheets that import others.
bool NamesOutsideInStyle(QStringView text)
{
    static const QRegularExpression url(QStringLiteral(R"(url\s*\(\s*['"]?([^'")]*))"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (text.contains(u"@import", Qt::CaseInsensitive)) {
        return true;
    }
    for (const QRegularExpressionMatch& match : url.globalMatch(text)) {
        if (!IsInside(match.capturedView(1))) {
            return true;
        }
    }
    return false;
}

bool NamesOutsideInDtd(const QXmlStreamReader& reader)
{
    for (const QXmlStreamEntityDeclaration& entity : reader.entityDeclarations()) {
        if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty()) {
            return true;
        }
    }
    return !reader.notationDeclarations().isEmpty();
}

// A link (<a href>) is only followed by a browser; everything else that names a target loads it.
bool NamesOutsideInElement(const QXmlStreamReader& reader)
{
    const bool link = reader.name() == u"a";
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        // The name comes without its prefix, so xlink:href is checked like href.
        if (attribute.name() == u"href" && !link && !IsInside(attribute.value())) {
            return true;
        }
        if (NamesOutsideInStyle(attribute.value())) {
            return true;
        }
    }
    return false;
}

std::optional<SvgRefusal> CheckReferences(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    bool inStyle = false;
    while (!reader.atEnd()) {
        bool outside = false;
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            outside = NamesOutsideInDtd(reader);
            break;
        case QXmlStreamReader::StartElement:
            inStyle = reader.name() == u"style";
            outside = NamesOutsideInElement(reader);
            break;
        case QXmlStreamReader::EndElement:
            inStyle = false;
            break;
        case QXmlStreamReader::Characters:
            outside = inStyle && NamesOutsideInStyle(reader.text());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            outside = reader.processingInstructionTarget() == u"xml-stylesheet";
            break;
        // Qt reports this token only for an entity it could not resolve from the document.
        case QXmlStreamReader::EntityReference:
            outside = true;
            break;
        default:
            break;
        }
        if (outside) {
            return SvgRefusal::OutsideReference;
        }
    }
    // A reference found before the syntax error has already been refused as OutsideReference.
    if (reader.hasError()) {
        return SvgRefusal::Unreadable;
    }
    return std::nullopt;
}

} // namespace

std::variant<QByteArray, SvgRefusal> ReadSelfContainedSvg(QIODevice& device)
{
    // Peeking leaves the two signature bytes in the device for the reader that follows.
    auto text = device.peek(2).startsWith("\x1f\x8b") ? Inflate(device) : ReadPlain(device);
    if (const auto* xml = std::get_if<QByteArray>(&text)) {
        if (const std::optional<SvgRefusal> refusal = CheckReferences(*xml)) {
            return *refusal;
        }
    }
    return text;
}
