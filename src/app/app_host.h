#pragma once

class EditorHost;

// The editor host of the program, read from the process-wide state: g_app's
// keymap and panel, g_mainWindow, g_windowTitle and g_currentFileName.
// Stateless; every call does nothing when the object it needs is missing.
EditorHost& appHost();
