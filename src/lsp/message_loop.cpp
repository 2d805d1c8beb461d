#include "lsp/message_loop.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/dos.h"
#include "platform/standard_streams.h"

namespace scrivlox::lsp {

namespace {

constexpr const char* kInstalledData = "share/scrivlox/";
// How long the client must be quiet before the work that waits for a pause is done.
constexpr std::chrono::milliseconds kIdleDelay{200};

// The keyword lists beside the program (a build tree) or in ../share/scrivlox/ (installed).
std::string find_data_dir(const std::string& program_dir) {
  if (program_dir.empty()) return "";
  if (file_exists(program_dir + "FOXPRO.WKY")) return program_dir;
  std::string dir = program_dir;
  if (dir.back() == '/') dir.pop_back();
  std::size_t sep = dir.rfind('/');
  if (sep == std::string::npos) return program_dir;
  std::string shared = dir.substr(0, sep + 1) + kInstalledData;
  return is_directory(shared) ? shared : program_dir;
}

}  // namespace

int run_message_loop(ByteSource input, std::function<bool(std::string_view)> write,
                     const std::string& data_dir) {
  // Shared with the reader thread, which may still sit in a read when the session ends.
  auto queue = std::make_shared<EventQueue>();
  auto cancels = std::make_shared<CancelSet>();
  std::thread reader([queue, cancels, input = std::move(input)]() mutable {
    FrameReader frames(std::move(input));
    for (;;) {
      Frame frame = frames.next();
      note_cancel(frame, *cancels);
      bool end = frame.status == FrameStatus::kEnd;
      queue->post(Event{std::move(frame), nullptr});
      if (end) return;
    }
  });
  bool output_gone = false;
  ServerEnvironment environment;
  environment.data_dir = data_dir;
  environment.cancels = cancels;
  environment.post = [queue](Event e) { queue->post(std::move(e)); };
  int status = 1;
  {
    Server server(
        [&](const std::string& body) {
          if (!output_gone && !write(frame_message(body))) output_gone = true;
        },
        environment);
    while (!server.ended() && !output_gone) {
      Event event;
      if (server.idle_work_due()) {
        // The program-wide checks wait for a pause in the client's messages.
        if (!queue->take_for(kIdleDelay, event)) {
          server.idle_work();
          continue;
        }
      } else {
        event = queue->take();
      }
      if (event.work)
        event.work();
      else
        server.handle(event.frame);
    }
    status = output_gone ? 1 : server.exit_status();
  }
  // The reader may be blocked on an input the client keeps open; it holds its own share of
  // what it uses, and the process ends around it.
  reader.detach();
  return status;
}

int run_language_server(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("scrivlox-lsp %s\n", SCRIVLOX_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--stdio") != 0) {
      std::fprintf(stderr,
                   "usage: scrivlox-lsp [--stdio]\n"
                   "The editor server speaks the Language Server Protocol on standard input "
                   "and output.\n");
      return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
    }
  }
  ignore_broken_pipe();
  std::string data_dir = find_data_dir(program_directory(argc > 0 ? argv[0] : nullptr));
  return run_message_loop(read_standard_input, write_standard_output, data_dir);
}

}  // namespace scrivlox::lsp
