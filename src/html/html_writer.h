// The HTML documentation writer: it stands beside the paged text behind the run's writers,
// keeps what the pages need as the run goes (every source line as the file holds it, the marks
// the listing gives it, INCLUDE files, routines and messages) and writes the site once the run
// is complete, when every routine a call may name is known. The reports and the contents that
// the text writer prints are not taken: the pages make their own from the lines.
#pragma once

#include <string>

#include "html/site_model.h"
#include "html/site_writer.h"
#include "run/doc_writer.h"

namespace scrivlox {

class HtmlDocWriter : public DocWriter {
 public:
  // The pages read the lines by the statement rules the run reads them by.
  explicit HtmlDocWriter(StatementRules rules = StatementRules::kLines) : rules_(rules) {}

  void page_started(const PageStart&) override {}
  void listing_line(const ListingLine& line) override;
  void message(const DocMessage& message) override;
  void open_structure(const OpenStructureLine& line) override;
  void report_heading(const ReportHeading&) override {}
  void report_line(const ReportLine&) override {}
  void contents_heading() override {}
  void contents_entry(const ContentsEntry&) override {}

  void file_started(std::string_view file, std::string_view main_program) override;
  void source_line(const SourceLine& line) override;
  bool wants_source_lines() const override { return true; }
  void include_started(std::string_view file) override;
  void include_ended() override;
  void subroutine_started(std::string_view name, std::string_view file,
                          int32_t physical_line) override;
  void file_ended() override;

  // A message of the run that belongs to no line, such as a file of a MAK list that is missing.
  void run_message(const std::string& text) { builder_.message("", 0, text); }

  // Writes the site of everything the run handed over; false with the reason on failure.
  bool write(const std::string& encoding, const SiteSettings& settings, std::string& error);

 private:
  SiteBuilder builder_;
  StatementRules rules_;
};

}  // namespace scrivlox
