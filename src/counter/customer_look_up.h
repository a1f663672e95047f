// Customer look-up and add: the customer box at the top of the transaction screens, the
// name and phone prompts, finding a customer by phone code or name key with the
// look-alike list, the customer lock against other stations, adding a new customer, and
// the drop-in's identification dialogue built from them.
#pragma once
#include <string>

#include "context/customer_look_up_state.h"
#include "data/customer_record.h"

namespace tk {

struct Context;

// Index digits of the customer master's keys.
constexpr int kPhoneIndex = 1;
constexpr int kNameIndex = 2;
// Count ShowLookAlikes gives when no key begins like the search key.
constexpr int kNoLookAlikes = 99;

constexpr const char* kCustomerLockedMessage = " * Customer in Use - Locked * ";

// Blanks rows 2-21 and draws the customer box with its "Code:" and "Name:" labels.
void DrawCustomerBox(Context& ctx);
// Shows a code (a phone code as 342-6544OKB, a name key as SMITH  ,JOH) and a name in the box.
void ShowCustomerName(Context& ctx, const std::string& code, const std::string& name);
// Shows the current customer's details: account figures, or reference, route, class and rep.
void ShowCustomerDetails(Context& ctx);
// Reads the customer of CurrentCustomerRecord and shows its code, last and first name and
// details in the box.
void ShowExistingCustomer(Context& ctx);
// "LAST,FIRST NAME": key and NameSearchKey get the name key of a good name. Mode 1 ends
// also on Esc, mode 2 also on <+> (FieldResult "ESC" or "PLUS", key empty).
void AskCustomerName(Context& ctx, std::string& key, int mode);
// "PHONE #/INITIALS": code gets the answer upper-cased (7 characters or more), or stays as
// it was when the clerk pressed <+> (FieldResult "PLUS").
void AskPhoneInitials(Context& ctx, std::string& code);
// Looks a customer up by a name key (nameFlag) or an exact code (codeFlag), else through
// the look-alikes. found: CurrentCustomerRecord holds the customer and its lock is held.
// Not found, FieldResult tells why: "ESC" or "TAB" from the list, "" when nothing is on file.
// A single exact look-alike leaves FieldResult "ERR".
void FindCustomer(Context& ctx, const std::string& key, bool nameFlag, bool& found, bool codeFlag);
// Takes the lock of a customer record without waiting (none for an "INQ" screen). Refused:
// shows " * Customer in Use - Locked * ", waits for Esc, FieldResult "ESC", and this
// station's lock set is cleared. Returns whether the customer may be served.
bool LockCustomer(Context& ctx, int recordNumber);
// The look-alike pick list of the phone (index 1) or name (index 2) key; addFlag offers
// Tab to add. count: lines of the last page, kNoLookAlikes when none. A customer chosen
// (or the single exact match, FieldResult "ERR") is in CurrentCustomerRecord.
void ShowLookAlikes(Context& ctx, bool addFlag, int& count, int indexDigit);
// Makes a page of look-alikes of a key (its first `length` characters, searchKey) from the
// customer key the last index command found, as ShowLookAlikes shows them: keys whose records
// hold no customer passed over, up to ten customers, each read once; a customer's line is
// made again only when its record reads otherwise than when the page (built over the same
// one) last made it. The walk is left on the key after the page; found gets its first
// `length` characters.
void BuildLookAlikePage(Context& ctx, const std::string& searchKey, int length, int exactRecord, std::string& found,
                        LookAlikePage& page);

// Names the new customer in memory from TypedName, PhoneKey and NameSearchKey.
void NameNewCustomer(Context& ctx);
// Inserts the new customer's keys; message gets the outcome shown in the message bar.
// CurrentCustomerRecord is the record number to write, 0 (FieldResult "ESC") on failure.
void InsertCustomer(Context& ctx, std::string& message);
// Reference and route of a new customer, typed into the details area; FieldResult "ESC"
// when the clerk backed out.
void AskReferenceRoute(Context& ctx);

// Outcome of the drop-in's customer identification.
enum class DropInCustomer { kExisting, kNew, kLeave };
// Identifies the customer of a drop-in, starting again after every Esc, refused lock or
// customer found on file under another code, until an existing customer is shown and
// locked, a new customer is named with reference and route, or the clerk leaves with Esc
// at the first prompt.
DropInCustomer IdentifyDropInCustomer(Context& ctx);
// Writes the new customer of a drop-in into the customer master and locks it: named, its
// keys and record put in as one logged transaction (" Customer Successfully Added "), so
// that a failure leaves neither. False when it failed: " * Disk Error - Customer Not
// Added * " (or " * Error Adding Customer * " for a key the index refused) waits for Esc.
bool AddNewCustomer(Context& ctx);

}  // namespace tk
