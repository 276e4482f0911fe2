#pragma once

// The answer of an OnPostError or OnDeleteError handler.
enum class DataAction { Fail, Abort, Retry };
