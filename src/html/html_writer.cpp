// The HTML documentation writer: the run's files read into their models, then the site.
#include "html/html_writer.h"

#include "html/parallel_parts.h"
#include "platform/code_page.h"

namespace scrivlox {

void HtmlDocWriter::message(const DocMessage& message) {
  // A message about a line or a file of the run comes with that file's model; what is left
  // belongs to the run.
  if (in_file_ && !files_.empty() && message.file == files_.back()) return;
  run_messages_.push_back(message.file.empty()
                              ? std::string(message.text)
                              : std::string(message.file) + ": " + std::string(message.text));
}

void HtmlDocWriter::file_started(std::string_view file, std::string_view) {
  files_.emplace_back(file);
  in_file_ = true;
}

bool HtmlDocWriter::write(const ModelSettings& model, const std::string& encoding,
                          const SiteSettings& settings, std::string& error) {
  CodePage code_page;
  if (!code_page.open(encoding)) {
    error = code_page.error();
    return false;
  }
  ModelSettings reading = model;
  reading.literals = true;  // the pages colour strings and comments
  std::vector<FileModel> models(files_.size());
  std::vector<SitePage> pages(files_.size());
  std::vector<std::string> failures(files_.size());
  parallel_for(files_.size(), site_threads(settings), [&](std::size_t i) {
    if (!load_file_model(files_[i], reading, models[i], failures[i])) {
      models[i] = FileModel{};
      models[i].rules = model.rules;
      models[i].files.push_back({files_[i], {}, {}, 0, 0});
    }
    pages[i] = lay_out_page(models[i]);
  });
  std::vector<std::string> messages = run_messages_;
  for (std::size_t i = 0; i < files_.size(); ++i)
    if (!failures[i].empty()) messages.push_back(files_[i] + ": " + failures[i]);
  // The models are freed once the site holds what its pages need, before a page is written (a
  // temporary of the call would live as long as the whole statement).
  const Site site = build_site(std::move(models), std::move(pages), std::move(messages));
  return write_site(site, code_page, settings, error);
}

}  // namespace scrivlox
