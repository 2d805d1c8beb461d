// The HTML documentation writer: the run's hand-over into the site model.
#include "html/html_writer.h"

#include "platform/code_page.h"

namespace scrivlox {

void HtmlDocWriter::listing_line(const ListingLine& line) {
  builder_.mark_line(line.file, line.physical_line, line.marks);
}

void HtmlDocWriter::message(const DocMessage& message) {
  builder_.message(std::string(message.file), message.physical_line, std::string(message.text));
}

void HtmlDocWriter::open_structure(const OpenStructureLine& line) {
  builder_.message(std::string(line.file), line.physical_line, std::string(line.text));
}

void HtmlDocWriter::file_started(std::string_view file, std::string_view main_program) {
  builder_.begin_file(std::string(file), std::string(main_program));
}

void HtmlDocWriter::source_line(const SourceLine& line) {
  builder_.line(line.physical_line, "", line.bytes);
}

void HtmlDocWriter::include_started(std::string_view file) {
  builder_.begin_include(std::string(file));
}

void HtmlDocWriter::include_ended() { builder_.end_include(); }

void HtmlDocWriter::subroutine_started(std::string_view name, std::string_view file,
                                       int32_t physical_line) {
  builder_.routine_at(std::string(name), file, physical_line);
}

void HtmlDocWriter::file_ended() { builder_.end_file(); }

bool HtmlDocWriter::write(const std::string& encoding, const SiteSettings& settings,
                          std::string& error) {
  CodePage code_page;
  if (!code_page.open(encoding)) {
    error = code_page.error();
    return false;
  }
  return write_site(builder_.finish(rules_), code_page, settings, error);
}

}  // namespace scrivlox
