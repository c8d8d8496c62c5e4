/*
 * Appends JSON to one string, with a single flag telling whether the next item needs a comma
 * first. Finishing a value or container sets the flag; opening a container or writing a key clears
 * it. Callers must pair the begin and end calls and write a key before each object member's value.
 */
#include "Json.h"

#include <charconv>

#include <cstdio>

JsonWriter& JsonWriter::BeginObject()
{
    BeforeValue();
    m_text += '{';
    m_bNeedComma = false;
    return *this;
}

JsonWriter& JsonWriter::EndObject()
{
    m_text += '}';
    m_bNeedComma = true;
    return *this;
}

JsonWriter& JsonWriter::BeginArray()
{
    BeforeValue();
    m_text += '[';
    m_bNeedComma = false;
    return *this;
}

JsonWriter& JsonWriter::EndArray()
{
    m_text += ']';
    m_bNeedComma = true;
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key)
{
    BeforeValue();
    AppendQuoted(key);
    m_text += ':';
    m_bNeedComma = false;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8)
{
    BeforeValue();
    AppendQuoted(utf8);
    m_bNeedComma = true;
    return *this;
}

JsonWriter& JsonWriter::Number(std::int64_t value)
{
    BeforeValue();
    m_text += std::to_string(value);
    m_bNeedComma = true;
    return *this;
}

JsonWriter& JsonWriter::Real(double value)
{
    BeforeValue();
    char text[32];
    // std::to_chars writes no terminating null, so the end of the text is result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, value);
    m_text.append(text, result.ptr);
    m_bNeedComma = true;
    return *this;
}

void JsonWriter::BeforeValue()
{
    if (m_bNeedComma) {
        m_text += ',';
    }
}

void JsonWriter::AppendQuoted(std::string_view utf8)
{
    m_text += '"';
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            m_text += '\\';
            m_text += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            m_text += escaped;
        } else {
            m_text += c;
        }
    }
    m_text += '"';
}

JsonWriter& JsonWriter::Raw(std::string_view json)
{
    BeforeValue();
    m_text += json;
    m_bNeedComma = true;
    return *this;
}
