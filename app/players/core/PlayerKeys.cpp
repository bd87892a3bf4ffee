/*
 * Finds the key that the players act on, by its place where the table knows it and otherwise by
 * what the event says it is.
 */
#include "app/players/core/PlayerKeys.h"

Qt::Key playerKeyOf(const QKeyEvent& event)
{
    // X11 and Wayland both report the kernel's key code plus 8.
    static const QHash<quint32, Qt::Key> byScanCode{
        {10, Qt::Key_1}, {11, Qt::Key_2},         {12, Qt::Key_3},          {13, Qt::Key_4}, {14, Qt::Key_5},
        {15, Qt::Key_6}, {16, Qt::Key_7},         {17, Qt::Key_8},          {18, Qt::Key_9}, {19, Qt::Key_0},
        {31, Qt::Key_I}, {32, Qt::Key_O},         {41, Qt::Key_F},          {44, Qt::Key_J}, {45, Qt::Key_K},
        {46, Qt::Key_L}, {47, Qt::Key_Semicolon}, {48, Qt::Key_Apostrophe}, {53, Qt::Key_X}, {58, Qt::Key_M},
    };
    // Code 44 gives Key_J even on a Dvorak layout, where that key types H.
    if (const auto found = byScanCode.find(event.nativeScanCode()); found != byScanCode.end())
        return *found;

    const auto key = Qt::Key(event.key());
    if (key == Qt::Key_Delete)
        return Qt::Key_Backspace;
    // A J typed at some other place ends here, or two keys would act as J. Space and the arrows
    // lie outside this range.
    if (const bool isCharacter = key > Qt::Key_Space && key < Qt::Key_Escape;
        isCharacter && event.nativeScanCode() != 0)
        return Qt::Key_unknown;
    // A synthetic event has no place, only its character.
    return key == Qt::Key_Colon ? Qt::Key_Semicolon : key == Qt::Key_QuoteDbl ? Qt::Key_Apostrophe : key;
}
