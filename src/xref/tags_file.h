// Tags files, which let an editor jump to a routine: one entry per PROCEDURE and FUNCTION with
// its file and line. Two formats: the tags format that vi and most editors read (header lines,
// entries sorted by name in byte order, kind "p" or "f"), and the format Emacs reads (one
// section per file, each entry with the text of its line up to the name and the line's byte
// offset).
//
// A file under the tags file's folder is named relative to that folder, as editors resolve it;
// any other keeps its absolute name. An entry whose name or file holds a TAB or a line end
// cannot be written in either format and is left out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/file_model.h"

namespace scrivlox {

struct TagEntry {
  std::string name;
  std::string file;  // the file as found on this system, relative to start_dir or absolute
  int32_t line;      // physical line, from 1
  char kind;         // 'p' procedure, 'f' function
  // The routine's line as read and the byte offset of its start in the file, for etags; an
  // offset of -1 when unknown, and the file is read for it.
  std::string text = "";
  int64_t offset = -1;
};

// The entries of a model's routines (its main program has none): kinds, lines and their
// offsets as the reading knew them. The files are named as the model names them.
std::vector<TagEntry> routine_tags(const FileModel& model);

struct TagPlaces {
  std::string start_dir;  // absolute, ending in "/": what a relative file name starts from
  std::string tags_dir;   // absolute, ending in "/": the folder of the tags file
};

std::string ctags_text(const std::vector<TagEntry>& entries, const TagPlaces& places,
                       const std::string& version);

// read gives the bytes of a file; false when it cannot be read (its entries are then left out).
using FileReader = std::function<bool(const std::string& file, std::string& bytes)>;
std::string etags_text(const std::vector<TagEntry>& entries, const TagPlaces& places,
                       const FileReader& read);

// The kind of a subroutine statement's first word (upper case): 'p' for an abbreviation of
// PROCEDURE, 'f' for one of FUNCTION.
char routine_kind(const std::string& first_word);

}  // namespace scrivlox
