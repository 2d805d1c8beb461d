// The HTML documentation writer: it stands beside the paged text behind the run's writers,
// notes the files the run documents (and the messages of the run that belong to no file) and,
// once the run is complete, reads each file into its model (on every processor) and writes the
// site from the models: every routine a call may name is known by then. The reports, the
// contents and the lines that the text writer prints are not taken: the pages make their own
// from the models.
#pragma once

#include <string>
#include <vector>

#include "analysis/model_reader.h"
#include "html/site_model.h"
#include "html/site_writer.h"
#include "run/doc_writer.h"

namespace scrivlox {

class HtmlDocWriter : public DocWriter {
 public:
  void page_started(const PageStart&) override {}
  void listing_line(const ListingLine&) override {}
  void message(const DocMessage& message) override;
  void open_structure(const OpenStructureLine&) override {}
  void report_heading(const ReportHeading&) override {}
  void report_line(const ReportLine&) override {}
  void contents_heading() override {}
  void contents_entry(const ContentsEntry&) override {}

  void file_started(std::string_view file, std::string_view main_program) override;
  void file_ended() override { in_file_ = false; }

  // A message of the run that belongs to no line, such as a file of a MAK list that is missing.
  void run_message(const std::string& text) { run_messages_.push_back(text); }

  // Reads the files the run handed over by these settings and writes their site; false with
  // the reason on failure.
  bool write(const ModelSettings& model, const std::string& encoding, const SiteSettings& settings,
             std::string& error);

 private:
  std::vector<std::string> files_;
  std::vector<std::string> run_messages_;
  bool in_file_ = false;
};

}  // namespace scrivlox
