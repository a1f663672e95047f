// Windows, menus and pick lists: one engine, MenuSelect, driven by the shared menu
// settings and a table of texts the caller fills; box styles and two prompt helpers.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace tk {

struct UiLayer;

constexpr int kMenuMaxRows = 200;
constexpr int kMenuMaxColumns = 12;

// The menu's settings and the engine's column geometry: everything Reset puts back.
struct MenuSettings {
  int MenuRow = 1;
  int MenuColumn = 1;
  int MenuFirstRow = 1, MenuLastRow = 1;
  int MenuTopRow = 1, MenuBottomRow = 1;
  int MenuLeftColumn = 1, MenuRightColumn = 1, MenuColumns = 1;
  int MenuTopLine = 1;
  int MenuScreenColumn = 1;
  int MenuSpacing = 1;
  int MenuStyle = 0;
  int MenuHeading = 0;
  int MenuPaging = 0;
  int MenuExitOnMatch = 0;
  int MenuEditAxis = 1;
  int MenuCellRow = 0, MenuCellColumn = 0;
  std::string MenuEdge;
  int MenuShift = 0;
  // Column geometry kept by the engine.
  std::array<int, kMenuMaxColumns + 1> columnWidth{};
  std::array<int, kMenuMaxColumns + 1> columnStart{};

  bool operator==(const MenuSettings&) const = default;
};

struct MenuState : MenuSettings {
  // MenuText[row][column]; row 0 holds the title and headings, column 0 the row labels.
  std::vector<std::vector<std::string>> MenuText =
      std::vector<std::vector<std::string>>(kMenuMaxRows + 1, std::vector<std::string>(kMenuMaxColumns + 1));
  // MenuFields[k][1..4]: type, length, decimals, justification.
  std::vector<std::array<std::string, 5>> MenuFields = std::vector<std::array<std::string, 5>>(kMenuMaxRows + 1);

  // Empties the text table and puts every setting back to its default. The tables are
  // emptied in place: a menu set up again for every page allocates nothing.
  void Reset();
};

// Loads the box-character set of a style (style mod 4).
void SelectBoxStyle(UiLayer& ctx, int style);
// Draws the menu and, for modes 0-4, reads keys until it ends; modes 5 and above only draw.
void MenuSelect(UiLayer& ctx, int mode);
// A one-column menu of lines under a title, every line shown from line 1 with no paging and
// a typed line number choosing at once, drawn (mode 5) or run with MenuSelect in mode.
void LineMenu(UiLayer& ctx, const std::string& title, const std::vector<std::string>& lines, int style, int heading,
              int spacing, int screenColumn, int topLine, int mode);
// A boxed single-column menu of numbered lines under a title, its top line and first
// column given, chosen by digit (at once) or by the arrows and Enter; result in MenuRow.
void NumberedMenu(UiLayer& ctx, int topLine, int screenColumn, const std::string& title,
                  const std::vector<std::string>& lines);
// A small box with a prompt and a field in it.
void BoxedInput(UiLayer& ctx, const std::string& prompt, int row, int column, const std::string& type, int length,
                int decimals);
// A prompt and its field on row 25.
void PromptInput(UiLayer& ctx, const std::string& prompt, const std::string& type, int length, int decimals);

}  // namespace tk
