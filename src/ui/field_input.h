// Field input: the one routine all keyboard input passes through, with typed fields and
// exit keys, and the key tables that name the exit keys.
#pragma once
#include <string>

namespace tk {

struct UiLayer;

// Empties FieldResult, then InputFieldTyped.
void InputField(UiLayer& ctx, int column, int row, const std::string& type, int length, int decimals);
// Reads one field; a key already in FieldResult is taken as the first keystroke.
void InputFieldTyped(UiLayer& ctx, int column, int row, const std::string& type, int length, int decimals);
// Binary search of one key table; found is left unchanged when the key is not there.
void TableLookup(UiLayer& ctx, const std::string& key, std::string& value, int tableNumber, bool& found);
// Ends every read snapshot of the index kit this program holds, and folds the index logs
// that have grown: field input does before it waits for a key, as must anything else that
// waits for the clerk.
void EndReadSnapshots(UiLayer& ctx);
// Whether a FieldResult is one of the key names the callers test for.
bool IsKeyName(const std::string& result);
// Whether a text field (type "A") takes a character: codes 32-125, and the letters and
// signs of code page 437 from 128 to 254.
bool IsTextFieldCharacter(unsigned char code);

}  // namespace tk
