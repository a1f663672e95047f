// A saved ticket survives its station being killed right at the saved point, in either
// journal mode: nothing written is left unsynced there (what a power cut would lose),
// the index passes its integrity check and the record decodes as it was written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "data/configuration.h"
#include "data/index_layer.h"
#include "data/ticket_record.h"
#include "flow/desk_shop.h"
#include "platform/index_kit.h"
#include "station/data_files.h"
#include "station_process.h"

namespace tk {
namespace {

using testing::StationProcess;

// Each test runs once per journal mode; the mode reaches the stations only through the shop's
// settings file, not through the helper's arguments.
class DurableSaves : public DeskShop, public ::testing::WithParamInterface<IndexJournal> {
 protected:
  void SetUp() override {
    DeskShop::SetUp();
    // Must be in place before the helper starts or Open runs on this directory, and needs the
    // directory that the base SetUp prepares.
    WriteFile("tkhost.cfg", std::string(kIndexJournalSetting) + " = " + IndexJournalText(GetParam()) + "\n");
  }
};

TEST_P(DurableSaves, ATicketKilledAtTheSavedPointIsKeptWhole) {
  const struct {
    const char* how;
    const char* ticketNumber;
    // Right-aligned in six characters, so "4711" is kept as two spaces and 4711.
    const char* stored;  // as the record holds it
  } cases[] = {{"ticket", "4711", "  4711"}, {"group", "4712", "  4712"}};
  // Both cases use the same shop directory, so the second helper adds to files that already hold
  // ticket 4711; hence the different numbers.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    StationProcess station(dir, 1, "durable_save_helper", {c.how, c.ticketNumber});
    ASSERT_TRUE(station.Started());
    const std::string recordLine = station.Reply();
    ASSERT_EQ(recordLine.rfind("record ", 0), 0u) << recordLine;
    const int record = std::stoi(recordLine.substr(7));
    // Printed from the helper's afterSaved hook just before it kills itself. If that hook never
    // ran, the line would be "never saved" and the exit code 6, failing here and at the signal
    // check.
    EXPECT_EQ(station.Reply(), "saved unsynced: none");
    int status = station.WaitForEnd();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    // What another station finds afterwards.
    Open();
    LoadFileParameterTable(*ctx);
    OpenTicketMaster(*ctx);
    ASSERT_EQ(ctx->index.IndexStatus, 0);
    EXPECT_EQ(ctx->os.kit->CheckIndex(kTicketMasterFile), "");
    std::string customer = "SMITH", number = c.ticketNumber, name = "SMITJO";
    // The same customer, number, name and department as the helper used, so the search below looks
    // for the key it inserted.
    BuildTicketKeys(*ctx, 1, kTicketOpen, customer, number, name, 2);
    ctx->index.IndexKeyNumber = "1";
    KeyedCommand(*ctx, "S", kTicketMasterFile, ctx->ticket.TicketKey);
    ASSERT_EQ(ctx->index.IndexStatus, 0);
    EXPECT_EQ(ctx->index.IndexRecord, record);
    ReadTicket(*ctx, record);
    const TicketState& t = ctx->ticket;
    EXPECT_EQ(t.TicketStatus, kTicketOpen);
    EXPECT_EQ(t.CustomerCode, "SMITH     ");
    EXPECT_EQ(t.TicketNumber, c.stored);
    EXPECT_EQ(t.DropInStamp, "1222260930");
    EXPECT_EQ(t.DropInOperator, 7);
    EXPECT_EQ(t.TicketTotal, Decimal::ValueOf("12.95"));
    // The helper never sets TicketPieces; its single item line has ItemPieces 2.
    EXPECT_EQ(t.TicketPieces, 2);
    if (std::string(c.how) == "group") {
      ASSERT_TRUE(OpenRandomFile(*ctx, 4, "C:OB04.TRN", 256));
      // The helper wrote "1" and the ticket number under the ticket's own record number, giving "1
      // 4712", seven characters.
      EXPECT_EQ(ReadRecord(*ctx, 4, record).substr(0, 7), std::string("1") + c.stored);
    }
    // Files are closed while the context still exists, and the context goes before the seams it
    // works through; the next case opens afresh.
    CloseAllDataFiles(*ctx);
    ctx.reset();
    seams.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(Journals, DurableSaves, ::testing::Values(IndexJournal::kWriteAhead, IndexJournal::kRollback),
                         [](const ::testing::TestParamInfo<IndexJournal>& param) {
                           // Becomes part of the test's name, where GoogleTest accepts only
                           // letters, digits and underscores.
                           return std::string(IndexJournalText(param.param));
                         });

}  // namespace
}  // namespace tk
