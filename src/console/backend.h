// What each platform's console backend provides to the shared half of the console layer.
#pragma once

#include <cstdio>
#include <string_view>

// Encodes the UTF-8 text for the console and adds it to the pending output of the stream.
void emit(std::string_view utf8, std::FILE* stream = stdout);
// Makes all pending output visible; called before every read and wait.
void flush_output();
// Turns off echo when standard input is a terminal; true if it did.
bool hide_input();
// Undoes hide_input.
void show_input();

// Called when standard input has ended, before the program ends for it. On a console an
// interrupt can look like the end of input; it must still end the program as an interrupt.
void settle_end_of_input();

// True for the codesets whose console bytes are GBK: GBK, GB2312, GB18030, CP936.
bool is_gbk_codeset(std::string_view codeset);
