// Tests of the department file: the tables loaded at start-up and the ticket number
// hand-out from a department's own counter or the shared counter of record 20.
#include "data/departments.h"

#include <gtest/gtest.h>

#include "data/configuration.h"
#include "data/record_values.h"
#include "flow/test_context.h"
#include "station/data_files.h"

namespace tk {
namespace {

// Runs the department load and the ticket number hand-out against a department file the tests
// write themselves. Records go out through Write, which opens file 13 when it is not open yet; a
// test then loads the tables into ctx.departments, calls the routine and reads the records back
// with ValueOf. The tables are a copy taken at load time, so a test that changes a department
// record loads them again before it relies on them, while counters are checked in the file itself.
class Departments : public ::testing::Test {
 protected:
  Departments() {
    // Has to lead to the path and record length that Write opens by hand, C:OB13.MAS and 256, or
    // LoadDepartments would look for another file than the one filled here.
    ctx.config.FileParameterTable[kDepartmentEntry] = {"", "C", "C", "0", "256", "OB13.MAS", "0"};
  }
  // The destructor body runs before the members go, so ctx is still alive when its files are
  // closed.
  ~Departments() override { CloseAllDataFiles(ctx); }

  // A department record: name, tax code, counter; values 5-16 carry 5 to 16; then
  // the piece limit, the two flags and the numbering switch.
  static RecordValues Department(const std::string& name, const std::string& counter, int manual = 0,
                                 const std::string& pieceLimit = "40", const std::string& noTags = "0",
                                 const std::string& noPrint = "0") {
    RecordValues v;
    // The order of the adds gives the value numbers: "DC" is 1, the name 2, the tax code 3, the
    // counter 4, then twelve carried values and 17 to 20, which makes the 20 of kCount.
    v.AddText("DC");
    v.AddText(name);
    v.AddText("3");
    v.AddText(counter);
    for (int carried = 5; carried <= 16; ++carried) v.AddInteger(carried);
    v.AddText(pieceLimit);
    v.AddText(noTags);
    v.AddText(noPrint);
    v.AddInteger(manual);
    return v;
  }
  static RecordValues Counter(const std::string& counter) {
    RecordValues v;
    v.SetText(department_value::kNextTicketNumber, counter);
    return v;
  }

  // A failed ASSERT returns from Write alone; the calling test goes on, already marked as failed.
  void Write(int record, const RecordValues& values) {
    if (!DataFile(ctx, kDepartmentFile)) {
      ASSERT_TRUE(OpenRandomFile(ctx, kDepartmentFile, "C:OB13.MAS", 256));
    }
    std::string error;
    ASSERT_TRUE(WriteRecordValues(ctx, kDepartmentFile, record, values, error)) << error;
  }
  std::string ValueOf(int record, int value) { return ReadRecordValues(ctx, kDepartmentFile, record).Text(value); }

  TestContext t;
  // Declared after t because members are built in order and this one refers into it.
  Context& ctx = t.ctx;
};

TEST_F(Departments, LoadKeepsNamesFlagsLimitsAndRoundedNumbering) {
  Write(1, Department("DRY CLEANING", "0"));
  // The blanks before 2001 and before the last flag are part of the test: " 1" must load as 1.
  Write(2, Department("SHIRTS", " 2001", 0, "25", "1", " 1"));
  {
    // A numbering switch written as 0.6 counts as typed numbers once rounded.
    RecordValues gowns = Department("WEDDING GOWNS", "0", 0, "4");
    gowns.SetText(department_value::kManualNumbering, "0.6");
    Write(9, gowns);
  }
  Write(10, Department("PRESS ONLY", "0"));
  // Closed so that LoadDepartments has to open the file itself through entry 13.
  CloseDataFile(ctx, kDepartmentFile);

  LoadDepartments(ctx);
  const DepartmentState& d = ctx.departments;
  EXPECT_EQ(d.DepartmentName[1], "DRY CLEANING");
  EXPECT_EQ(d.DepartmentName[2], "SHIRTS");
  EXPECT_EQ(d.DepartmentName[4], "");
  EXPECT_EQ(d.DepartmentName[10], "PRESS ONLY");
  EXPECT_EQ(d.TicketPieceLimit[2], 25);
  EXPECT_EQ(d.NoMarkInTags[2], 1);
  EXPECT_EQ(d.NoTicketPrint[2], 1);
  EXPECT_EQ(d.NoTicketPrint[1], 0);
  EXPECT_EQ(d.ManualNumbering[9], 1);
  EXPECT_EQ(d.ManualNumbering[1], 0);
  EXPECT_TRUE(IsDepartmentUsed(ctx, 10));
  EXPECT_FALSE(IsDepartmentUsed(ctx, 4));
  // Slot 0 exists in the tables but is no department; 11 would lie past their last slot, so the
  // range must be tested before the name.
  EXPECT_FALSE(IsDepartmentUsed(ctx, 0));
  EXPECT_FALSE(IsDepartmentUsed(ctx, 11));
  EXPECT_EQ(DepartmentTaxCode(ctx, 2), 3);
  // The file stays open for the run.
  EXPECT_NE(DataFile(ctx, kDepartmentFile), nullptr);
}

TEST_F(Departments, MissingDepartmentFileEndsTheProgramWithoutCreatingIt) {
  ProgramEnd end = RunUntilEnd([&] { LoadDepartments(ctx); });
  EXPECT_NE(end.exitStatus, 0);
  EXPECT_EQ(t.console.Text(10, 10, 25), "File C:OB13.MAS Not Found");
  // Opening a data file creates it when it is missing, as Write relies on, so the load must look
  // for the file before opening it.
  EXPECT_FALSE(t.files->Exists("C:OB13.MAS"));
}

TEST_F(Departments, HandOutTakesTheDepartmentCounterOrRecord20) {
  // The advanced counter is written back with a leading blank, so "1500" gives ticket "  1500" and
  // leaves " 1501". 999998 is handed out and leaves 999999, which is refused from then on. An
  // unusable counter of the department's own, such as -5 or 12.5, does not fall back to record 20;
  // only 0 or an empty one does.
  struct Case {
    const char* name;
    int manual;
    const char* departmentCounter;
    const char* sharedCounter;
    bool handedOut;
    const char* ticket;  // ticket number after the call (it starts as "    42")
    const char* departmentAfter;
    const char* sharedAfter;
  } cases[] = {
      {"own counter", 0, " 2001", " 1500", true, "  2001", " 2002", " 1500"},
      {"own counter 0 takes record 20", 0, "0", " 1500", true, "  1500", "0", " 1501"},
      {"empty counter takes record 20", 0, "", "1500", true, "  1500", "", " 1501"},
      {"both zero", 0, "0", "0", false, "    42", "0", "0"},
      {"typed numbers", 1, " 2001", " 1500", false, "    42", " 2001", " 1500"},
      {"last number that fits", 0, "0", " 999998", true, "999998", "0", " 999999"},
      {"counter past six digits", 0, " 999999", " 1500", false, "    42", " 999999", " 1500"},
      {"negative counter", 0, "-5", " 1500", false, "    42", "-5", " 1500"},
      {"counter with a fraction", 0, "12.5", " 1500", false, "    42", "12.5", " 1500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(3, Department("ALTERATIONS", c.departmentCounter, c.manual));
    Write(kTicketCounterRecord, Counter(c.sharedCounter));
    // Reloaded in every pass, since the numbering switch of record 3 changes between the rows.
    ReadDepartmentTables(ctx);
    std::string ticket = "    42";
    EXPECT_EQ(HandOutTicketNumber(ctx, 3, ticket), c.handedOut);
    EXPECT_EQ(ticket, c.ticket);
    EXPECT_EQ(ValueOf(3, department_value::kNextTicketNumber), c.departmentAfter);
    EXPECT_EQ(ValueOf(kTicketCounterRecord, department_value::kNextTicketNumber), c.sharedAfter);
  }
}

TEST_F(Departments, HandOutKeepsTheOtherValuesAndReadsTheCounterAfresh) {
  Write(3, Department("ALTERATIONS", " 7001"));
  Write(kTicketCounterRecord, Counter(" 1001"));
  ReadDepartmentTables(ctx);
  std::string ticket;
  ASSERT_TRUE(HandOutTicketNumber(ctx, 3, ticket));
  RecordValues after = ReadRecordValues(ctx, kDepartmentFile, 3);
  RecordValues expected = Department("ALTERATIONS", " 7002");
  EXPECT_EQ(after.texts, expected.texts);

  // Another station advanced the counter in the file meanwhile: the hand-out sees it.
  ASSERT_TRUE(OpenRandomFile(ctx, 30, "C:OB13.MAS", 256));
  std::string error;
  // Written under file number 30 and without reloading the tables: a counter remembered from the
  // first hand-out would give 7002 instead of 7010.
  ASSERT_TRUE(WriteRecordValues(ctx, 30, 3, Department("ALTERATIONS", " 7010"), error)) << error;
  ASSERT_TRUE(HandOutTicketNumber(ctx, 3, ticket));
  EXPECT_EQ(ticket, "  7010");
  EXPECT_EQ(ValueOf(3, department_value::kNextTicketNumber), " 7011");
}

TEST_F(Departments, HandOutRefusesPositionsOutsideOneToTen) {
  // Record 20 holds a usable counter, so a refusal below comes from the position and not from a
  // lack of numbers.
  Write(kTicketCounterRecord, Counter(" 1001"));
  for (int department : {0, 11, -1}) {
    SCOPED_TRACE(department);
    std::string ticket = "    42";
    EXPECT_FALSE(HandOutTicketNumber(ctx, department, ticket));
    EXPECT_EQ(ticket, "    42");
  }
  EXPECT_EQ(ValueOf(kTicketCounterRecord, department_value::kNextTicketNumber), " 1001");
}

}  // namespace
}  // namespace tk
