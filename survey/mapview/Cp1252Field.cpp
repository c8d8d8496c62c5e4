/*
 * Finds the characters code page 1252 lacks and strips them from a line edit while the user edits
 * it. A character is judged by converting it alone and asking whether anything was lost, so the
 * converter's own table decides.
 */
#include "survey/mapview/Cp1252Field.h"

#include <QLineEdit>
#include <QToolTip>

#include "survey/document/Cp1252.h"

namespace {

bool FitsCp1252(char32_t codePoint)
{
    bool lossless = true;
    Utf8ToCp1252(QString::fromUcs4(&codePoint, 1).toStdString(), &lossless);
    return lossless;
}

QString WithoutCharacters(const QString& text, const QString& refused)
{
    QString kept;
    // Goes by code point, not by QChar, so a character stored as two UTF-16 units is kept or
    // dropped whole.
    for (const char32_t c : text.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        if (!refused.contains(character)) {
            kept += character;
        }
    }
    return kept;
}

} // namespace

QString CharactersOutsideCp1252(const QString& text)
{
    QString outside;
    for (const char32_t c : text.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        if (!FitsCp1252(c) && !outside.contains(character)) {
            outside += character;
        }
    }
    return outside;
}

void GuardCp1252(QLineEdit& field)
{
    // textEdited reports only the user's edits, so the setText below does not call this handler
    // again, and text set by the program is not filtered.
    QObject::connect(&field, &QLineEdit::textEdited, &field, [&field](const QString& text) {
        const QString refused = CharactersOutsideCp1252(text);
        if (refused.isEmpty()) {
            return;
        }
        const int cursor = field.cursorPosition();
        const QString kept = WithoutCharacters(text, refused);
        field.setText(kept);
        // setText moves the cursor to the end, so it is put back, less the units removed: pasting
        // "aΩb" into an empty field leaves it at 3, and 3 - 1 gives 2.
        field.setCursorPosition(std::max(0, cursor - static_cast<int>(text.size() - kept.size())));
        QStringList named;
        for (const char32_t c : refused.toUcs4()) {
            named << QString::fromUcs4(&c, 1);
        }
        QToolTip::showText(field.mapToGlobal(QPoint(0, field.height())),
                           QLineEdit::tr("A survey file cannot hold %1; left out.")
                               .arg(named.join(QStringLiteral(", "))),
                           &field);
    });
}
