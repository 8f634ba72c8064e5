// Core declarations of the browser plug-in interface as the browser and the
// plug-in exchange them: instances, windows, events, variables and error codes.
// Written for this project; the layout follows the published interface for a
// 64-bit macOS-style build (Cocoa event model, no X11 members).
#pragma once

#include <cstdint>

extern "C" {

// One byte wide, unlike C++ bool, so its size in the shared structs below does not depend on the
// compiler's bool.
typedef unsigned char NPBool;
typedef int16_t NPError;
typedef int16_t NPReason;
// Not const, so MIME type strings passed through this type can be written through.
typedef char* NPMIMEType;

#define NP_VERSION_MAJOR 0
#define NP_VERSION_MINOR 29

// An instance record; NPP is a pointer to it, so each instance is identified by the address of its
// record.
typedef struct _NPP {
  void* pdata;  // the plug-in's own instance data
  void* ndata;  // the browser's
} NPP_t;
typedef NPP_t* NPP;

typedef struct _NPStream {
  void* pdata;
  void* ndata;
  const char* url;
  // Fixed at 32 bits unsigned, so these fields cannot hold values above 4294967295 whatever the
  // platform's long size.
  uint32_t end;
  uint32_t lastmodified;
  void* notifyData;
  const char* headers;
} NPStream;

// len is a signed 32-bit count paired with buf.
typedef struct _NPSavedData {
  int32_t len;
  void* buf;
} NPSavedData;

// Unsigned 16-bit edges: a rectangle can only express coordinates from 0 to 65535, so negative
// positions cannot be stored here, unlike NPWindow's signed x and y.
typedef struct _NPRect {
  uint16_t top;
  uint16_t left;
  uint16_t bottom;
  uint16_t right;
} NPRect;

typedef enum {
  // Starts at 1, so a zero-filled NPWindow has a type that matches no enumerator.
  NPWindowTypeWindow = 1,
  NPWindowTypeDrawable
} NPWindowType;

typedef struct _NPWindow {
  void* window;
  int32_t x;
  int32_t y;
  uint32_t width;
  uint32_t height;
  NPRect clipRect;
  NPWindowType type;
} NPWindow;

typedef struct _NPPrint NPPrint;
typedef struct _NPFullPrint NPFullPrint;
typedef struct _NPEmbedPrint NPEmbedPrint;

// Error codes.
#define NPERR_BASE 0
// Each code is an offset from NPERR_BASE; with the base at 0, NPERR_NO_ERROR is 0 and
// NPERR_INVALID_PARAM evaluates to 9.
#define NPERR_NO_ERROR (NPERR_BASE + 0)
#define NPERR_GENERIC_ERROR (NPERR_BASE + 1)
#define NPERR_INVALID_INSTANCE_ERROR (NPERR_BASE + 2)
#define NPERR_INVALID_FUNCTABLE_ERROR (NPERR_BASE + 3)
#define NPERR_MODULE_LOAD_FAILED_ERROR (NPERR_BASE + 4)
#define NPERR_OUT_OF_MEMORY_ERROR (NPERR_BASE + 5)
#define NPERR_INVALID_PLUGIN_ERROR (NPERR_BASE + 6)
#define NPERR_INVALID_PLUGIN_DIR_ERROR (NPERR_BASE + 7)
#define NPERR_INCOMPATIBLE_VERSION_ERROR (NPERR_BASE + 8)
#define NPERR_INVALID_PARAM (NPERR_BASE + 9)
#define NPERR_INVALID_URL (NPERR_BASE + 10)
#define NPERR_FILE_NOT_FOUND (NPERR_BASE + 11)
#define NPERR_NO_DATA (NPERR_BASE + 12)
#define NPERR_STREAM_NOT_SEEKABLE (NPERR_BASE + 13)

// Stream types.
#define NP_NORMAL 1
#define NP_SEEK 2
#define NP_ASFILE 3
#define NP_ASFILEONLY 4

#define NP_EMBED 1
#define NP_FULL 2

// Variables the plug-in answers (NPP_GetValue / NPN_SetValue).
typedef enum {
  // Values from 1 count up implicitly to NPPVpluginTimerInterval at 7. Later entries are fixed
  // explicitly, so NPPVpluginScriptableInstance evaluates to 266, not 8. Inserting an entry into
  // the implicit run would shift every value after it.
  NPPVpluginNameString = 1,
  NPPVpluginDescriptionString,
  NPPVpluginWindowBool,
  NPPVpluginTransparentBool,
  NPPVjavaClass,
  NPPVpluginWindowSize,
  NPPVpluginTimerInterval,
  NPPVpluginScriptableInstance = (10 | 256),
  NPPVpluginScriptableIID = 11,
  NPPVjavascriptPushCallerBool = 12,
  NPPVpluginKeepLibraryInMemory = 13,
  NPPVpluginNeedsXEmbed = 14,
  NPPVpluginScriptableNPObject = 15,
  NPPVformValue = 16,
  NPPVpluginUrlRequestsDisplayedBool = 17,
  NPPVpluginWantsAllNetworkStreams = 18,
  NPPVpluginNativeAccessibleAtkPlugId = 19,
  NPPVpluginCancelSrcStream = 20,
  NPPVsupportsAdvancedKeyHandling = 21,
  NPPVpluginUsesDOMForCursorBool = 22,
  NPPVpluginDrawingModel = 1000,
  NPPVpluginEventModel = 1001,
  NPPVpluginCoreAnimationLayer = 1003
} NPPVariable;

// Variables the browser answers (NPN_GetValue).
typedef enum {
  // As above, the first six count up implicitly from 1. The rest are fixed, with gaps such as 18
  // to 21 left unused.
  NPNVxDisplay = 1,
  NPNVxtAppContext,
  NPNVnetscapeWindow,
  NPNVjavascriptEnabledBool,
  NPNVasdEnabledBool,
  NPNVisOfflineBool,
  NPNVserviceManager = (10 | 256),
  NPNVDOMElement = (11 | 256),
  NPNVDOMWindow = (12 | 256),
  NPNVToolkit = (13 | 256),
  NPNVSupportsXEmbedBool = 14,
  NPNVWindowNPObject = 15,
  NPNVPluginElementNPObject = 16,
  NPNVSupportsWindowless = 17,
  NPNVprivateModeBool = 18,
  NPNVsupportsAdvancedKeyHandling = 21,
  NPNVdocumentOrigin = 22,
  NPNVpluginDrawingModel = 1000,
  NPNVcontentsScaleFactor = 1001,
  NPNVsupportsQuickDrawBool = 2000,
  NPNVsupportsCoreGraphicsBool = 2001,
  NPNVsupportsOpenGLBool = 2002,
  NPNVsupportsCoreAnimationBool = 2003,
  NPNVsupportsInvalidatingCoreAnimationBool = 2004,
  NPNVsupportsCarbonBool = 3000,
  NPNVsupportsCocoaBool = 3001,
  NPNVsupportsUpdatedCocoaTextInputBool = 3002
} NPNVariable;

typedef enum {
  NPDrawingModelQuickDraw = 0,
  NPDrawingModelCoreGraphics = 1,
  NPDrawingModelOpenGL = 2,
  NPDrawingModelCoreAnimation = 3,
  NPDrawingModelInvalidatingCoreAnimation = 4
} NPDrawingModel;

typedef enum {
  NPEventModelCarbon = 0,
  NPEventModelCocoa = 1
} NPEventModel;

// Cocoa event model. The strings are the platform's string objects and the
// drawing context the platform's graphics context; both are opaque here.
typedef struct NPNSString NPNSString;
typedef struct CGContext* CGContextRef;

typedef enum {
  // Starts at 1, so a zero-filled event matches no type.
  NPCocoaEventDrawRect = 1,
  NPCocoaEventMouseDown,
  NPCocoaEventMouseUp,
  NPCocoaEventMouseMoved,
  NPCocoaEventMouseEntered,
  NPCocoaEventMouseExited,
  NPCocoaEventMouseDragged,
  NPCocoaEventKeyDown,
  NPCocoaEventKeyUp,
  NPCocoaEventFlagsChanged,
  NPCocoaEventFocusChanged,
  NPCocoaEventWindowFocusChanged,
  NPCocoaEventScrollWheel,
  NPCocoaEventTextInput
} NPCocoaEventType;

typedef struct _NPCocoaEvent {
  NPCocoaEventType type;
  uint32_t version;
  // A union: its members share storage, so only the one that was last written holds meaningful
  // values, and `type` is the field that tells them apart.
  union {
    struct {
      uint32_t modifierFlags;
      double pluginX;
      double pluginY;
      int32_t buttonNumber;
      int32_t clickCount;
      double deltaX;
      double deltaY;
      double deltaZ;
    } mouse;
    struct {
      uint32_t modifierFlags;
      NPNSString* characters;
      NPNSString* charactersIgnoringModifiers;
      NPBool isARepeat;
      uint16_t keyCode;
    } key;
    struct {
      CGContextRef context;
      double x;
      double y;
      double width;
      double height;
    } draw;
    struct {
      NPBool hasFocus;
    } focus;
    struct {
      NPNSString* text;
    } text;
  } data;
} NPCocoaEvent;

}  // extern "C"
