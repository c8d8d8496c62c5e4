/*
 * Turns loaded survey contents into text: a readable summary, a JSON dump, a CSV table of the
 * samples, and the colour meshes as JSON or plain lines. Names and titles are held in code page
 * 1252 and become UTF-8 on the way out. Text for a terminal also has its control bytes escaped
 * beforehand, while JSON relies on JsonWriter's escaping. The mesh outputs work on copies from
 * MeshedSurveys, so the contents passed in stay unchanged. The results are returned as strings,
 * and writing them out is left to the caller.
 */
#include "SurveyReport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <sstream>

#include "Json.h"
#include "protocol/PrintableText.h"
#include "survey/document/Cp1252.h"
#include "survey/document/SurveyFile.h"
#include "survey/linkfacts/LinkFacts.h"
#include "survey/mesh/ColourMesh.h"

namespace {

void DumpSample(JsonWriter& json, const MapPoint& point)
{
    json.BeginObject()
        .Key("name")
        .String(Cp1252ToUtf8(point.m_strName))
        .Key("location")
        .String(Cp1252ToUtf8(point.m_strLocation))
        .Key("time")
        .Number(point.m_tLogged)
        .Key("throughput")
        .Number(point.m_nThroughput)
        .Key("stability")
        .Number(point.m_nStability)
        .Key("x")
        .Number(point.m_x)
        .Key("y")
        .Number(point.m_y);
    // A point without link facts gets no "link" key at all, not a null. LinkFactsJson returns
    // finished JSON, so it goes in through Raw; String would quote it as text.
    if (point.m_link) {
        json.Key("link").Raw(LinkFactsJson(*point.m_link));
    }
    json.EndObject();
}

void DumpAccessPoint(JsonWriter& json, const MapPoint& point)
{
    json.BeginObject()
        .Key("name")
        .String(Cp1252ToUtf8(point.m_strName))
        .Key("location")
        .String(Cp1252ToUtf8(point.m_strLocation))
        .Key("addressBytes")
        .BeginArray();
    // The address goes out twice: its first m_cbAddress bytes as numbers, then as formatted text.
    // m_cbAddress must not exceed the size of the array.
    for (std::size_t i = 0; i < point.m_cbAddress; ++i) {
        json.Number(point.m_abAddress[i]);
    }
    json.EndArray()
        .Key("address")
        .String(AddressText(point))
        .Key("x")
        .Number(point.m_x)
        .Key("y")
        .Number(point.m_y)
        .EndObject();
}

// Quotes a field just when it holds a comma, a quote or a line break, and doubles the quotes
// inside. The text a"b,c becomes "a""b,c", while plain text is returned unchanged.
std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

// The link columns of the CSV: empty cells for what a point does not hold.
std::string LinkCells(const std::optional<LinkFacts>& link)
{
    if (!link) {
        return ",,,,,";
    }
    // The channel cell stays empty both when the frequency is missing and when ChannelOfFrequency
    // finds no channel for it.
    const auto channel =
        link->m_nFrequencyMhz ? ChannelOfFrequency(*link->m_nFrequencyMhz) : std::nullopt;
    const auto mbps = [](const std::optional<LinkRate>& rate) {
        return rate ? BitrateFigure(rate->m_nBitrate100Kbps) : std::string();
    };
    // Each cell brings its own leading comma, because the text is appended to a row that has
    // already begun. The SSID is free text and so needs CsvField. The signal is tested for
    // presence, not for its value, so a reading of 0 is still printed.
    return "," + CsvField(SsidText(*link)) + "," + (link->m_bssid ? MacText(*link->m_bssid) : "") +
           "," + (channel ? std::to_string(*channel) : "") + "," +
           (link->m_nSignalDbm ? std::to_string(*link->m_nSignalDbm) : "") + "," +
           mbps(link->m_tx) + "," + mbps(link->m_rx);
}

// One point with link facts is enough to give the whole CSV its link columns, so the search stops
// at the first.
bool AnyLinkFacts(const SurveyFileContents& contents)
{
    for (const Survey& survey : contents.m_surveys) {
        for (const MapPoint& point : survey.m_points) {
            if (point.m_link) {
                return true;
            }
        }
    }
    return false;
}

// Control bytes, and those code page 1252 leaves to the C1 controls, which a terminal may take as
// commands.
bool IsControlByte(char c)
{
    // The cast keeps bytes from 0x80 up from comparing as negative where char is signed. Of that
    // upper half, 0x80 is the euro sign in code page 1252 and passes as text, while 0x81 has no
    // character there.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
           byte == 0x90 || byte == 0x9D;
}

// A file's names and titles are the file's to choose: control bytes are printed escaped.
std::string Shown(std::string_view cp1252)
{
    std::string safe;
    safe.reserve(cp1252.size());
    // The bytes are tested before the conversion because the test is meant for code page 1252. In
    // UTF-8 the letter Á (0xC1) is the pair 0xC3 0x81, whose second byte would be taken for a
    // control.
    for (const char c : cp1252) {
        safe += IsControlByte(c) ? PrintableText({&c, 1}) : std::string(1, c);
    }
    return Cp1252ToUtf8(safe);
}

const char* Plural(std::size_t count)
{
    return count == 1 ? "" : "s";
}

// A site fact on one line: a line break in the notes, or any other control byte, becomes a space.
std::string OneLine(std::string cp1252)
{
    // Works on the by-value copy, again before the conversion to UTF-8. Each control byte becomes
    // one space, so a carriage return and line feed leave two.
    std::ranges::replace_if(cp1252, IsControlByte, ' ');
    return Cp1252ToUtf8(cp1252);
}

// Makes a JSON key from a display label by lowering its first letter; the rest stays as it is, so
// "Notes" would give "notes". Changing a label therefore changes the key in the dump. The cast is
// needed because std::tolower is undefined for negative values other than EOF.
std::string JsonKey(const char* label)
{
    std::string key(label);
    key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
    return key;
}

// Turns pixels into metres with two decimals: 250 pixels at 40 pixels per metre give "6.25". The
// scale must not be zero.
std::string Metres(std::int32_t pixels, double pixelsPerMetre)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", pixels / pixelsPerMetre);
    return text;
}

// Both thresholds belong to their colour: a range of 0 to 100 with thresholds 20 and 80 reads "0
// to 100 KB/s, red at or below 20, green at or above 80".
std::string RangeText(const GaugeRange& range)
{
    return std::to_string(range.RangeMin) + " to " + std::to_string(range.RangeMax) +
           " KB/s, red at or below " + std::to_string(range.ThresholdMin) + ", green at or above " +
           std::to_string(range.ThresholdMax);
}

// Gives the shortest text that reads back as the same double. A stream at its default six digits
// would print 12.3456789 as 12.3457. std::to_chars adds no terminating null, hence the pointer
// pair.
std::string RealText(double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return {text, result.ptr};
}

// The extension lines of `info`: every block's type and size, then what the known ones say.
void InfoExtensions(std::ostream& out, const SurveyFileContents& contents)
{
    // The versions and sizes listed are those EncodeExtras gives for the parsed extras; the file
    // itself is not read again.
    const std::vector<ExtensionPayload> payloads = EncodeExtras(contents.m_extras);
    // Problems alone are enough to go on: a file whose blocks were all skipped prints "Extensions:
    // 0" and then the reasons.
    if (payloads.empty() && contents.m_extensionProblems.empty()) {
        return;
    }
    out << "Extensions: " << payloads.size() << '\n';
    for (const ExtensionPayload& payload : payloads) {
        out << "  type " << payload.m_nType << " (" << ExtensionTypeName(payload.m_nType)
            << "), version " << int(payload.m_nVersion) << ": " << payload.m_bytes.size() << " byte"
            << Plural(payload.m_bytes.size()) << '\n';
    }
    const SurveyExtras& extras = contents.m_extras;
    if (extras.m_fPixelsPerMetre) {
        out << "Scale: " << RealText(*extras.m_fPixelsPerMetre) << " px per metre\n";
    }
    if (extras.m_colourScale) {
        out << "Throughput colours: " << RangeText(extras.m_colourScale->m_throughput) << '\n'
            << "Stability colours: " << RangeText(extras.m_colourScale->m_stability) << '\n';
    }
    for (const auto& [label, text] : SiteFactList(extras.m_site)) {
        // Empty facts are left out here, unlike in DumpExtensions, which writes them as empty
        // strings once the site holds anything.
        if (!text->empty()) {
            out << label << ": " << OneLine(*text) << '\n';
        }
    }
    for (const ExtensionProblem& problem : contents.m_extensionProblems) {
        out << "Skipped at byte " << problem.m_nOffset << ": " << problem.m_strReason << '\n';
    }
}

void DumpRange(JsonWriter& json, const GaugeRange& range)
{
    json.BeginObject()
        .Key("rangeMin")
        .Number(range.RangeMin)
        .Key("rangeMax")
        .Number(range.RangeMax)
        .Key("thresholdMin")
        .Number(range.ThresholdMin)
        .Key("thresholdMax")
        .Number(range.ThresholdMax)
        .EndObject();
}

// Only a file with extensions gets these keys, so the dump of any other file stays as it was.
void DumpExtensions(JsonWriter& json, const SurveyFileContents& contents)
{
    // Writes keys into an object that the caller has open, so it must run before DumpJson closes
    // the outermost one.
    const std::vector<ExtensionPayload> payloads = EncodeExtras(contents.m_extras);
    if (payloads.empty() && contents.m_extensionProblems.empty()) {
        return;
    }
    json.Key("extensions").BeginArray();
    for (const ExtensionPayload& payload : payloads) {
        json.BeginObject()
            .Key("type")
            .Number(payload.m_nType)
            .Key("name")
            .String(ExtensionTypeName(payload.m_nType))
            .Key("version")
            .Number(payload.m_nVersion)
            .Key("bytes")
            .Number(static_cast<std::int64_t>(payload.m_bytes.size()))
            .EndObject();
    }
    json.EndArray();
    const SurveyExtras& extras = contents.m_extras;
    if (extras.m_fPixelsPerMetre) {
        json.Key("pixelsPerMetre").Real(*extras.m_fPixelsPerMetre);
    }
    if (extras.m_colourScale) {
        // The chain ends on a key, so DumpRange must follow at once to supply its value. The same
        // holds for "stability" below.
        json.Key("colourScale").BeginObject().Key("throughput");
        DumpRange(json, extras.m_colourScale->m_throughput);
        json.Key("stability");
        DumpRange(json, extras.m_colourScale->m_stability);
        json.EndObject();
    }
    if (!extras.m_site.Empty()) {
        json.Key("site").BeginObject();
        for (const auto& [label, text] : SiteFactList(extras.m_site)) {
            json.Key(JsonKey(label)).String(Cp1252ToUtf8(*text));
        }
        json.EndObject();
    }
    // Written even when nothing was skipped, so a reader that finds "extensions" also finds
    // "skipped", perhaps as an empty array.
    json.Key("skipped").BeginArray();
    for (const ExtensionProblem& problem : contents.m_extensionProblems) {
        json.BeginObject()
            .Key("offset")
            .Number(static_cast<std::int64_t>(problem.m_nOffset))
            .Key("reason")
            .String(problem.m_strReason)
            .EndObject();
    }
    json.EndArray();
}

// The chosen survey, or all of them, each with its mesh built.
std::vector<Survey> MeshedSurveys(const SurveyFileContents& contents,
                                  std::optional<std::size_t> survey, MeshStyle style)
{
    std::vector<Survey> surveys;
    for (std::size_t i = 0; i < contents.m_surveys.size(); ++i) {
        // Without an index every survey matches. An index past the end matches none, and the
        // result is an empty list, not an error.
        if (!survey || *survey == i) {
            // The survey is copied first because BuildColourMesh changes the survey it is given,
            // and contents is const.
            surveys.push_back(contents.m_surveys[i]);
            BuildColourMesh(surveys.back(), style);
        }
    }
    return surveys;
}

} // namespace

std::string InfoText(const SurveyFileContents& contents)
{
    std::ostringstream out;
    out << "Layout: " << (contents.m_bCurrentLayout ? "current" : "earlier") << '\n'
        << "Title: " << Shown(contents.m_strTitle) << '\n'
        << "Size: " << contents.m_nWidth << " x " << contents.m_nHeight << '\n'
        << "Overlay: "
        << (contents.m_strOverlayPath.empty() ? "(none)" : Shown(contents.m_strOverlayPath)) << '\n'
        << "Surveys: " << contents.m_surveys.size() << '\n';
    for (const Survey& survey : contents.m_surveys) {
        const std::size_t count = survey.m_points.size();
        out << "  " << Shown(survey.m_strName) << ": " << count << " point" << Plural(count)
            << '\n';
    }
    out << "Access points: " << contents.m_accessPoints.size() << '\n';
    for (const MapPoint& point : contents.m_accessPoints) {
        out << "  " << Shown(point.m_strName) << ": " << AddressText(point) << " at (" << point.m_x
            << ", " << point.m_y << ")\n";
    }
    // Comes last and adds nothing for a file without extensions, whose summary ends with the
    // access points.
    InfoExtensions(out, contents);
    return out.str();
}

std::string DumpJson(const SurveyFileContents& contents)
{
    JsonWriter json;
    // Names are converted but not passed through Shown: JsonWriter escapes the bytes below 0x20
    // itself, and a program that parses the dump gets the original characters back.
    json.BeginObject()
        .Key("title")
        .String(Cp1252ToUtf8(contents.m_strTitle))
        .Key("width")
        .Number(contents.m_nWidth)
        .Key("height")
        .Number(contents.m_nHeight)
        .Key("overlay")
        .String(Cp1252ToUtf8(contents.m_strOverlayPath))
        .Key("surveys")
        .BeginArray();
    for (const Survey& survey : contents.m_surveys) {
        json.BeginObject().Key("name").String(Cp1252ToUtf8(survey.m_strName)).Key("points");
        json.BeginArray();
        for (const MapPoint& point : survey.m_points) {
            DumpSample(json, point);
        }
        json.EndArray().EndObject();
    }
    json.EndArray().Key("accessPoints").BeginArray();
    for (const MapPoint& point : contents.m_accessPoints) {
        DumpAccessPoint(json, point);
    }
    json.EndArray();
    DumpExtensions(json, contents);
    json.EndObject();
    return json.Text() + '\n';
}

std::string SamplesCsv(const SurveyFileContents& contents, bool toTerminal)
{
    // On a terminal, control bytes are shown escaped; elsewhere the names keep them. A line break
    // in a name then stays in the field, and CsvField quotes it. The two functions must keep the
    // same signature for this choice to compile.
    const auto text = toTerminal ? Shown : Cp1252ToUtf8;
    std::ostringstream out;
    // With a scale, positions in metres follow, in centimetres' precision.
    const std::optional<double> scale = contents.m_extras.m_fPixelsPerMetre;
    // Link columns only for files that hold link facts, so earlier files export as before.
    const bool links = AnyLinkFacts(contents);
    // The optional headings must stay in the order in which the loop below appends their cells:
    // metres first, then link facts.
    out << "survey,name,location,time,throughput,stability,x,y" << (scale ? ",x_m,y_m" : "")
        << (links ? ",ssid,bssid,channel,signal_dbm,tx_mbps,rx_mbps" : "") << "\r\n";
    for (const Survey& survey : contents.m_surveys) {
        // The name is repeated on each row of the survey, so it is converted and quoted once. A
        // survey without points adds no rows.
        const std::string surveyName = CsvField(text(survey.m_strName));
        for (const MapPoint& p : survey.m_points) {
            out << surveyName << ',' << CsvField(text(p.m_strName)) << ','
                << CsvField(text(p.m_strLocation)) << ',' << p.m_tLogged << ',' << p.m_nThroughput
                << ',' << p.m_nStability << ',' << p.m_x << ',' << p.m_y;
            if (scale) {
                out << ',' << Metres(p.m_x, *scale) << ',' << Metres(p.m_y, *scale);
            }
            if (links) {
                out << LinkCells(p.m_link);
            }
            out << "\r\n";
        }
    }
    return out.str();
}

std::string MeshJson(const SurveyFileContents& contents, std::optional<std::size_t> survey,
                     MeshStyle style)
{
    JsonWriter json;
    json.BeginObject().Key("surveys").BeginArray();
    // The loop keeps the returned vector alive until it ends, so the references to its surveys
    // stay valid.
    for (const Survey& meshed : MeshedSurveys(contents, survey, style)) {
        json.BeginObject().Key("name").String(Cp1252ToUtf8(meshed.m_strName));
        json.Key("vertices").BeginArray();
        for (const TriVertex& v : meshed.m_pVertices) {
            json.BeginArray().Number(v.x).Number(v.y).EndArray();
        }
        json.EndArray().Key("triangles").BeginArray();
        // A triangle names its corners by index into this survey's vertices, counted from 0, so
        // the vertices above must be written in their stored order.
        for (const GradientTriangle& t : meshed.m_pTriangles) {
            json.BeginArray().Number(t.Vertex1).Number(t.Vertex2).Number(t.Vertex3).EndArray();
        }
        json.EndArray().EndObject();
    }
    json.EndArray().EndObject();
    return json.Text() + '\n';
}

std::string MeshText(const SurveyFileContents& contents, std::optional<std::size_t> survey,
                     MeshStyle style)
{
    std::ostringstream out;
    for (const Survey& meshed : MeshedSurveys(contents, survey, style)) {
        const std::size_t vertices = meshed.m_pVertices.size();
        const std::size_t triangles = meshed.m_pTriangles.size();
        // A mesh with one vertex and no triangles reads "1 vertex, 0 triangles". The heading is
        // printed even for an empty mesh.
        out << Shown(meshed.m_strName) << ": " << vertices << " vert"
            << (vertices == 1 ? "ex" : "ices") << ", " << triangles << " triangle"
            << Plural(triangles) << '\n';
        // The index is printed with each vertex so that the numbers in the triangle lines can be
        // matched to it; it starts again at 0 for each survey.
        for (std::size_t i = 0; i < vertices; ++i) {
            out << "  vertex " << i << ": " << meshed.m_pVertices[i].x << ", "
                << meshed.m_pVertices[i].y << '\n';
        }
        for (const GradientTriangle& t : meshed.m_pTriangles) {
            out << "  triangle: " << t.Vertex1 << ' ' << t.Vertex2 << ' ' << t.Vertex3 << '\n';
        }
    }
    return out.str();
}
