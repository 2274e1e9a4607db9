// host_tables_test.cpp - the facts the hosts keep in one table each, and
// their copies elsewhere: the key names (keys.h) and the script's commands
// (script.h), in --help, in the README and in docs/file-formats.md.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <dosgfx/host/keys.h>
#include <dosgfx/host/script.h>

#include "support/headless_run.h"

using namespace dosgfx;

namespace {

// Holds each host table against its other copies, so that a key or command added in one place
// alone fails here. The key table is looked up by name, the command table is turned into script
// lines for the real parser, and both are then searched for in the program's help text. The pages
// are read from the source folder and must match the generated Markdown byte for byte. The tests
// share no state and can run in any order.
TEST(KeyNames, EachNameOnceAndFoundInAnyCase) {
  std::set<std::string> seen;
  for (const host::NamedKey& named : host::named_keys()) {
    EXPECT_TRUE(seen.insert(std::string(named.name)).second) << named.name;
    std::string upper(named.name);
    // The cast to unsigned char matters: std::toupper is undefined for a negative char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto found = host::key_by_name(upper);
    // Asserted, not just expected, because the lines below dereference the result.
    ASSERT_TRUE(found.has_value()) << named.name;
    EXPECT_EQ(found->has_character, named.key.has_character) << named.name;
    EXPECT_EQ(found->character, named.key.character) << named.name;
    EXPECT_EQ(found->scan_code, named.key.scan_code) << named.name;
  }
  EXPECT_FALSE(host::key_by_name("f11").has_value());  // the window host's own
  EXPECT_EQ(host::key_name_list(),
            "esc enter space tab backspace up down left right home end pgup pgdn ins del f1..f10");
  // Thirteen characters cover the first two quoted names: 5 for esc, a space, 7 for enter.
  EXPECT_EQ(host::key_name_list("`").substr(0, 13), "`esc` `enter`");
}

// The table decides what the parser takes: every command's usage, with
// sample words, parses; one word more does not.
TEST(ScriptCommands, TheParserTakesWhatTheTableSays) {
  for (const host::ScriptVerb& command : host::script_commands()) {
    SCOPED_TRACE(std::string(command.usage));
    std::string line(command.usage);
    // Order matters: "[X Y]" goes before "X Y", or the brackets would stay in the line. Each word
    // is replaced once, at its first place, and in capitals only.
    for (const auto& [word, sample] : std::initializer_list<std::pair<std::string, std::string>>{
             {"[X Y]", "10 20"}, {"MS", "5"}, {"X Y", "10 20"}, {"B", "left"}, {"K", "esc"}, {"FILE", "a.png"}}) {
      if (const size_t at = line.find(word); at != std::string::npos) line.replace(at, word.size(), sample);
    }
    if (command.verb == host::Verb::Stop) line = "record a.gif\n" + line;  // a stop ends a recording
    host::Script script;
    std::string error;
    EXPECT_TRUE(host::parse_script(line, "s", test_output_dir(), &script, &error)) << line << ": " << error;
    // The extra words join the last line, so with the recording put in front they still fall on
    // the stop.
    EXPECT_FALSE(host::parse_script(line + " 1 2 3", "s", test_output_dir(), &script, &error)) << line;
    EXPECT_NE(error.find(std::string(command.name) + " takes"), std::string::npos) << error;
  }
  host::Script script;
  std::string error;
  EXPECT_FALSE(host::parse_script("jump", "s", test_output_dir(), &script, &error));
  EXPECT_NE(error.find("wait, move, press, release, click, key, snapshot"), std::string::npos) << error;
}

// The copy between the marker lines of a page.
std::string table_in(const std::string& page) {
  const std::string text = read_file(std::string(GUIDE_SOURCE_DIR) + "/" + page);
  const size_t begin = text.find(host::SCRIPT_TABLE_BEGIN);
  const size_t end = text.find(host::SCRIPT_TABLE_END);
  // The text returned here names the page, so the comparison fails with a readable reason.
  if (begin == std::string::npos || end == std::string::npos || end < begin) return "(no marked table in " + page + ")";
  // The one added skips the line break after the opening marker.
  const size_t start = begin + host::SCRIPT_TABLE_BEGIN.size() + 1;
  return text.substr(start, end - start);
}

TEST(ScriptCommands, TheDocsHoldTheTable) {
  const std::string table = host::script_commands_markdown();
  for (const char* page : {"README.md", "docs/file-formats.md"}) {
    EXPECT_EQ(table_in(page), table) << page << " should hold, between its marker lines:\n"
                                     << host::SCRIPT_TABLE_BEGIN << "\n"
                                     << table << host::SCRIPT_TABLE_END;
  }
}

TEST(ScriptCommands, HelpListsEveryCommandAndKey) {
  const ProgramRun run = run_binary("screen-guide", {"--help"});
  ASSERT_EQ(run.status, 0) << describe(run);
  EXPECT_NE(run.out.find(host::script_commands_help()), std::string::npos) << run.out;
  for (const host::NamedKey& named : host::named_keys()) {
    // The help gives the function keys as a range, f1..f10, so only its two ends can be found by
    // name.
    if (named.name.size() >= 2 && named.name[0] == 'f' && named.name != "f1" && named.name != "f10") continue;
    EXPECT_NE(run.out.find(std::string(named.name)), std::string::npos) << named.name;
  }
}

}  // namespace
