/*
 * Writes a shell script that plays a helper process: it prints prepared bytes and then runs one
 * shell command. HelperMessage and HelperError build such bytes, and FakeHelper puts them in a
 * temporary directory beside the script. That directory is removed with the object, so the object
 * has to outlive the process started from Path().
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "protocol/FrameProxyCodec.h"

// A stand-in helper: a script that writes `output`, then does what `then` says (cat echoes every
// frame back, sleep reads nothing).
class FakeHelper final {
public:
    FakeHelper(const std::vector<std::uint8_t>& output, const char* then)
    {
        QFile data(m_dir.filePath("output"));
        EXPECT_TRUE(data.open(QIODevice::WriteOnly));
        data.write(reinterpret_cast<const char*>(output.data()),
                   static_cast<qint64>(output.size()));
        QFile script(Path());
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\ncat '%1'\n%2\n")
                         .arg(data.fileName(), QString::fromLatin1(then))
                         .toUtf8());
        // Without the owner's execute bit the script could not be started as a program.
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    QString Path() const { return m_dir.filePath("wavemap-frameproxy"); }

private:
    QTemporaryDir m_dir;
};

inline std::vector<std::uint8_t> HelperMessage(ProxyMessageType type,
                                               const std::vector<std::uint8_t>& payload)
{
    std::vector<std::uint8_t> out;
    AppendProxyMessage(out, type, payload);
    return out;
}

inline std::vector<std::uint8_t> HelperError(const std::string& text)
{
    return HelperMessage(ProxyMessageType::Error, {text.begin(), text.end()});
}
