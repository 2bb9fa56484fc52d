#pragma once
// The statements that give what a module file holds outside its items: the player code before the
// tag (`code`) and the parts of the layout the items leave open (`file`).

#include "tools/compiler/source_words.h"

// The bytes of a `code` statement, checked: 3014 of them, not beginning with the tag.
void AddCode(Parser& p, int line, std::vector<uint8_t> bytes);
// "file KEY=VALUE ...".
void ParseFileStatement(Parser& p, const Tokens& t);
