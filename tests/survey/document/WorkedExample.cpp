/*
 * Holds one small survey in two forms, a document filled call by call and the bytes it has as a
 * file, so that tests can check reading and writing against each other. The two forms must be
 * changed together, value for value. Beside them stand helpers that append integers and texts in
 * the file's layout, and one that unwraps a read result so a refusal shows up as a test failure.
 */
#include "WorkedExample.h"

#include <cstring>

#include <gtest/gtest.h>

#include "survey/document/SurveyDocument.h"

void FillWorkedExample(SurveyDocument& document)
{
    document.m_strTitle = "Lab";
    document.m_nWidth = 660;
    document.m_nHeight = 400;
    Survey& survey = document.AddSurvey("Default");
    survey.AddSample(MakeSamplePoint("P1", "", 1000000000, 150, -12, 100, 50));
    document.AddAccessPoint(MakeAccessPoint("AP", {10, 1, 2, 3}, 200, 80));
}

const std::vector<std::uint8_t>& WorkedExampleBytes()
{
    // Numbers are 32 bits, low byte first: 150 is 96 00 00 00 and -12 is F4 FF FF FF. A text is
    // its length and then its characters, without a terminating zero, while the address has a
    // length of one byte.
    static const std::vector<std::uint8_t> bytes = {
        0xFE, 0xFF, 0xFF, 0xFF,                                           // marker -2
        0x03, 0x00, 0x00, 0x00, 0x4C, 0x61, 0x62,                         // title Lab
        0x94, 0x02, 0x00, 0x00, 0x90, 0x01, 0x00, 0x00,                   // 660 by 400
        0x00, 0x00, 0x00, 0x00,                                           // no overlay
        0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00,                   // named block, one record
        0x07, 0x00, 0x00, 0x00, 0x44, 0x65, 0x66, 0x61, 0x75, 0x6C, 0x74, // "Default"
        0x02, 0x00, 0x00, 0x00, 0x50, 0x31,                               // P1
        0x00, 0x00, 0x00, 0x00,                                           // no location
        0x01, 0x00, 0x00, 0x00,                                           // kind 1
        0x00, 0xCA, 0x9A, 0x3B, 0x96, 0x00, 0x00, 0x00, 0xF4, 0xFF, 0xFF,
        0xFF, 0x64, 0x00, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00, // 100, 50
        0x01, 0x00, 0x00, 0x00,                               // unnamed block, one record
        0x02, 0x00, 0x00, 0x00, 0x41, 0x50,                   // AP
        0x00, 0x00, 0x00, 0x00,                               // no location
        0x00, 0x00, 0x00, 0x00,                               // kind 0
        0x04, 0x0A, 0x01, 0x02, 0x03,                         // 10.1.2.3
        0xC8, 0x00, 0x00, 0x00, 0x50, 0x00, 0x00, 0x00,       // 200, 80
    };
    return bytes;
}

void PutLe32(std::vector<std::uint8_t>& out, std::int32_t value)
{
    // Shifting the unsigned form gives the two's complement bytes of a negative value: -2 becomes
    // FE FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
}

void PutText(std::vector<std::uint8_t>& out, const char* text)
{
    // The text must not be null, and it ends at its first zero byte.
    const std::size_t length = std::strlen(text);
    PutLe32(out, static_cast<std::int32_t>(length));
    out.insert(out.end(), text, text + length);
}

const SurveyFileContents& Contents(const SurveyFileResult& result)
{
    if (const auto* error = std::get_if<SurveyFileError>(&result)) {
        // This failure does not stop the test, so a reference must still be returned; the static
        // object outlives the call.
        ADD_FAILURE() << "refused: " << error->m_strReason << " at " << error->m_nOffset;
        static const SurveyFileContents empty;
        return empty;
    }
    // The reference points into the result, which must therefore outlive it.
    return std::get<SurveyFileContents>(result);
}
