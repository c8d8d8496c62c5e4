#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Builds compact JSON text; it places the commas, the caller the structure.
class JsonWriter final {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);
    // `utf8` must be valid UTF-8.
    JsonWriter& String(std::string_view utf8);
    JsonWriter& Number(std::int64_t value);
    // The shortest text that reads back as `value`, which must be finite.
    JsonWriter& Real(double value);
    // A value already written as JSON by someone else.
    JsonWriter& Raw(std::string_view json);

    const std::string& Text() const { return m_text; }

private:
    void BeforeValue();
    void AppendQuoted(std::string_view utf8);

    std::string m_text;
    bool m_bNeedComma = false;
};
