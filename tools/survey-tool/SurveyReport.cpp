#include "SurveyReport.h"

#include <sstream>

#include "Json.h"
#include "protocol/PrintableText.h"
#include "survey/document/Cp1252.h"
#include "survey/document/SurveyFile.h"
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
        .Number(point.m_y)
        .EndObject();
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

// A file's names and titles are the file's to choose: control bytes, and those code page 1252
// leaves to the C1 controls, are printed escaped so no terminal takes them as commands.
std::string Shown(std::string_view cp1252)
{
    std::string safe;
    safe.reserve(cp1252.size());
    for (const char c : cp1252) {
        const auto byte = static_cast<unsigned char>(c);
        const bool control = byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D ||
                             byte == 0x8F || byte == 0x90 || byte == 0x9D;
        safe += control ? PrintableText({&c, 1}) : std::string(1, c);
    }
    return Cp1252ToUtf8(safe);
}

const char* Plural(std::size_t count)
{
    return count == 1 ? "" : "s";
}

// The chosen survey, or all of them, each with its mesh built.
std::vector<Survey> MeshedSurveys(const SurveyFileContents& contents,
                                  std::optional<std::size_t> survey)
{
    std::vector<Survey> surveys;
    for (std::size_t i = 0; i < contents.m_surveys.size(); ++i) {
        if (!survey || *survey == i) {
            surveys.push_back(contents.m_surveys[i]);
            BuildColourMesh(surveys.back());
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
    return out.str();
}

std::string DumpJson(const SurveyFileContents& contents)
{
    JsonWriter json;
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
    json.EndArray().EndObject();
    return json.Text() + '\n';
}

std::string SamplesCsv(const SurveyFileContents& contents, bool toTerminal)
{
    const auto text = toTerminal ? Shown : Cp1252ToUtf8;
    std::ostringstream out;
    out << "survey,name,location,time,throughput,stability,x,y\r\n";
    for (const Survey& survey : contents.m_surveys) {
        const std::string surveyName = CsvField(text(survey.m_strName));
        for (const MapPoint& p : survey.m_points) {
            out << surveyName << ',' << CsvField(text(p.m_strName)) << ','
                << CsvField(text(p.m_strLocation)) << ',' << p.m_tLogged << ',' << p.m_nThroughput
                << ',' << p.m_nStability << ',' << p.m_x << ',' << p.m_y << "\r\n";
        }
    }
    return out.str();
}

std::string MeshJson(const SurveyFileContents& contents, std::optional<std::size_t> survey)
{
    JsonWriter json;
    json.BeginObject().Key("surveys").BeginArray();
    for (const Survey& meshed : MeshedSurveys(contents, survey)) {
        json.BeginObject().Key("name").String(Cp1252ToUtf8(meshed.m_strName));
        json.Key("vertices").BeginArray();
        for (const TriVertex& v : meshed.m_pVertices) {
            json.BeginArray().Number(v.x).Number(v.y).EndArray();
        }
        json.EndArray().Key("triangles").BeginArray();
        for (const GradientTriangle& t : meshed.m_pTriangles) {
            json.BeginArray().Number(t.Vertex1).Number(t.Vertex2).Number(t.Vertex3).EndArray();
        }
        json.EndArray().EndObject();
    }
    json.EndArray().EndObject();
    return json.Text() + '\n';
}

std::string MeshText(const SurveyFileContents& contents, std::optional<std::size_t> survey)
{
    std::ostringstream out;
    for (const Survey& meshed : MeshedSurveys(contents, survey)) {
        const std::size_t vertices = meshed.m_pVertices.size();
        const std::size_t triangles = meshed.m_pTriangles.size();
        out << Shown(meshed.m_strName) << ": " << vertices << " vert"
            << (vertices == 1 ? "ex" : "ices") << ", " << triangles << " triangle"
            << Plural(triangles) << '\n';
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
