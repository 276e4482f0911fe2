#pragma once

// What a form does once its close has been allowed: OnClose may change it.
enum class CloseAction { caNone, caHide, caFree, caMinimize };
