/*
 * Gives the abstract script target its virtual destructor, defined out of line.
 */
#include "hosts/driver/ScriptTarget.h"

ScriptTarget::~ScriptTarget() = default;
