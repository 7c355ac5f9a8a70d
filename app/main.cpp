// mav: command line, backend choice, scene loading and the run.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/headless.h"
#include "engine/exit_status.h"

namespace {

// The demo scene is built next to the executable, and installed under share/mav/ beside the
// folder of the installed one.
std::string default_scene() {
  std::error_code ec;
  // With an error_code a failure doesn't throw; the fallback is then relative to the working
  // directory.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "demo/demo.scene.json";
  // For /usr/bin/mav the two candidates are /usr/bin/demo/demo.scene.json and
  // /usr/share/mav/demo/demo.scene.json.
  const auto built = exe.parent_path() / "demo" / "demo.scene.json";
  const auto installed =
      exe.parent_path().parent_path() / "share" / "mav" / "demo" / "demo.scene.json";
  // The installed scene is chosen only when the built one is absent. With neither present the
  // built path is returned.
  if (!std::filesystem::exists(built, ec) && std::filesystem::exists(installed, ec)) {
    return installed.string();
  }
  return built.string();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"mav: an interactive multi-angle video viewer"};
  app.set_version_flag("--version", std::string("mav ") + MAV_VERSION);
  mav::app::Options options;
  // Set before parsing, so --scene overwrites it. The ExistingFile check applies to a path given
  // on the command line, not to this default.
  options.scene = default_scene();
  app.add_flag("--headless", options.headless,
               "Run on the simulated engine without a window (needs --script)");
  app.add_option("--script", options.script, "Run this script of commands and dumps")
      ->check(CLI::ExistingFile);
  app.add_option("--scene", options.scene, "Scene file to play (default: the bundled demo)")
      ->check(CLI::ExistingFile);
  app.add_option("--store", options.store,
                 "Preferences file to load and save (default: in memory when headless)");
  // Kept as text for the IsMember check and turned into the bool after parsing.
  std::string hidden_angles = "exact";
  app.add_option("--hidden-angles", hidden_angles,
                 "exact (default): every angle decoded; light: hidden angles decode keyframes "
                 "only and catch up when shown")
      ->check(CLI::IsMember({"exact", "light"}));
  app.add_option("FILE", options.files,
                 "Your own recordings: every video stream of every FILE is an angle on one "
                 "timeline");
  // Each --offset takes exactly one value, so in "--offset 2=0.5 a.mp4" the file name is still
  // read as a FILE. Repeated options are all kept, in order.
  app.add_option("--offset", options.offsets,
                 "N=SECONDS: angle N's offset on the timeline (with FILE...)")
      ->type_name("N=SECONDS")
      ->expected(1)
      ->take_all();
  // Angles count from 1; the default 0 means no angle was chosen.
  app.add_option("--sound", options.sound, "Keep angle N's sound whatever is shown (with FILE...)")
      ->type_name("N");
  app.add_flag("--align", options.align,
               "Find each angle's offset against the first from their sound (with FILE...)");
  app.add_flag("--no-resume", options.no_resume,
               "Start from the beginning instead of where these files were left (with FILE...)");
  app.add_flag("-v,--verbose", options.verbose,
               "Also print the log (~/.local/state/mav/mav.log) on stderr");
  app.add_flag("--restore-erased", options.restore_erased,
               "Put back what the last P (erase) erased, then exit");
  app.footer(std::string("Keys: D/Right next scene (hold: fast-forward), A/Left previous scene "
                         "(hold: rewind),\nW/Up camera, S/Down/Space pause, C settings, F full "
                         "screen, P erase preferences\nand watched marks, Q or Ctrl+Q or Escape "
                         "quit (Escape first leaves full screen\nor closes the settings).\n"
                         "mav FILE... plays your own recordings: keys in the README.\n\n") +
             mav::exit_status::kTable + "\nScript commands are listed in docs/scripting.md.");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also reports --help and --version by throwing. exit() prints the text and returns 0
    // for those; its other codes are replaced by the one status for bad input.
    const int code = app.exit(e);
    return code == 0 ? mav::exit_status::kSuccess : mav::exit_status::kBadInput;
  }
  options.light_hidden_angles = hidden_angles == "light";
  // Comes before the checks below, so options that would clash there don't stop a restore.
  if (options.restore_erased) return mav::app::restore_erased(options);
  if (options.headless) {
    if (options.script.empty()) {
      std::cerr << "mav: --headless needs --script FILE\n";
      return 2;
    }
  }
  if (options.files.empty()) {
    // Asks whether the option was given, not what it holds: "--sound 0" leaves the same value as
    // no option.
    for (const char* only : {"--offset", "--sound", "--align", "--no-resume"}) {
      if (app.count(only) > 0) {
        std::cerr << "mav: " << only << " is for your own recordings: mav [OPTIONS] FILE...\n";
        return 2;
      }
    }
  } else {
    // options.scene can't answer this, since it already holds the default path.
    if (app.count("--scene") > 0) {
      std::cerr << "mav: give either --scene or your own recordings (FILE...), not both\n";
      return 2;
    }
    // Both headless and windowed runs of recordings go this way; run_recordings tells them apart
    // itself.
    return mav::app::run_recordings(options);
  }
  // A script without --headless goes on to the window, which receives it in its options.
  if (options.headless) return mav::app::run_headless(options);
  return mav::app::run_windowed(options);
}
