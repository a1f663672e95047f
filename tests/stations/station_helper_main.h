// The frame every station helper process shares: it starts as the counter does on the shop
// directory given (station from TK_STATION), says "ready", then answers one line for each
// command line until a command sets done or the input ends. A program end at any point is
// answered "ended " + its message, with exit status 1.
#pragma once

#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "context/program_context.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/network_shell.h"
#include "platform/program_end.h"
#include "platform/seam_set.h"
#include "shell/start_up.h"
#include "station/data_files.h"

namespace tk {

// prepare readies the started station; answer takes one command line and gives the reply.
inline int RunStationHelper(int argc, char** argv, std::unique_ptr<Console> console,
                            const std::function<void(Context&)>& prepare,
                            const std::function<std::string(Context&, const std::string&, bool&)>& answer) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SHOP_DIRECTORY\n", argv[0]);
    return 2;
  }
  auto seams = MakeSeams(argv[1], std::move(console), std::make_unique<SystemClock>(),
                         ConnectionNumberFromEnvironment());
  Context ctx;
  AttachSeams(ctx, *seams);
  try {
    StartUp(ctx);
    prepare(ctx);
    std::cout << "ready" << std::endl;
    std::string line;
    bool done = false;
    while (!done && std::getline(std::cin, line)) std::cout << answer(ctx, line, done) << std::endl;
  } catch (const ProgramEnd& end) {
    std::cout << "ended " << end.message << std::endl;
    return 1;
  }
  CloseFiles(ctx);
  CloseAllDataFiles(ctx);
  return 0;
}

}  // namespace tk
