/* The runtime's plug-in interface: the one header a plug-in includes.
 *
 * A plug-in is a shared object exporting PLUGIN_ENTRY_POINT_NAME. The runtime calls it with a
 * resolver, from which the plug-in looks up every service by name; a name the runtime does not
 * offer resolves to NULL. The plug-in then registers its global methods, classes and modules
 * with definition records laid out below. Plain C, so that any compiler can build a plug-in.
 *
 * Objects crossing the interface are counted runtime objects. A service or method that answers
 * an object, string, array or picture hands over one reference, which the receiver releases. */
#ifndef BRODELLE_RUNTIME_PLUGIN_API_H
#define BRODELLE_RUNTIME_PLUGIN_API_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The interface version this header describes. */
#define PLUGIN_INTERFACE_VERSION 9

/* The one symbol a plug-in exports. */
#define PLUGIN_ENTRY_POINT_NAME "PluginMain"

/* Class flags. */
#define PLUGIN_CLASS_CONSOLE_SAFE 4u
/* Method and property flags: a member of a class or module (global methods carry 0). */
#define PLUGIN_MEMBER_FLAGS 4u

/* Runtime objects (instances of registered classes, folder items, pictures, arrays). */
typedef struct PluginObject* PluginObjectRef;
/* Runtime strings: counted, binary-safe bytes tagged with a text encoding. */
typedef struct PluginString* PluginStringRef;
/* Arrays and pictures are runtime objects; the names only say what is expected. */
typedef PluginObjectRef PluginArrayRef;
typedef PluginObjectRef PluginPictureRef;

/* Any function; callers cast it to the member's own signature. A member is called with the
 * object first (for class members), then its arguments in declaration order, with these C
 * types: Integer int32_t, Uint8 uint8_t, Single float, Double double, Boolean bool,
 * Color uint32_t (0x00RRGGBB), String PluginStringRef, arrays PluginArrayRef, any class
 * PluginObjectRef, ByRef arguments as pointers. */
typedef void (*PluginFunction)(void);

typedef void* (*PluginResolver)(const char* serviceName);
typedef int32_t (*PluginEntryPoint)(PluginResolver resolver);

/* Property accessors that read and write the field at the property's position in the object's
 * data, without calling the plug-in. */
#define PLUGIN_STANDARD_GETTER ((PluginFunction)(intptr_t)1)
#define PLUGIN_STANDARD_SETTER ((PluginFunction)(intptr_t)2)

typedef struct PluginMethodDefinition {
  PluginFunction function;
  PluginFunction setter;
  const char* declaration;
  uint32_t flags;
} PluginMethodDefinition;

/* The method entry runtimes before 5.9 read: no flags. */
typedef struct PluginOldMethodDefinition {
  PluginFunction function;
  PluginFunction setter;
  const char* declaration;
} PluginOldMethodDefinition;

typedef struct PluginPropertyDefinition {
  const char* group;
  const char* name;
  const char* type; /* "Integer", "Double", "String", a class name... */
  uint32_t flags;
  PluginFunction getter;
  PluginFunction setter;
  size_t position; /* byte offset of the field within the class's data */
} PluginPropertyDefinition;

typedef struct PluginConstantDefinition {
  const char* declaration; /* "name = value" */
} PluginConstantDefinition;

/* `methods` points at PluginMethodDefinition entries, or at PluginOldMethodDefinition entries
 * when the runtime reports a version below 5.9 or offers no "RuntimeVersion" service. */
typedef struct PluginClassDefinition {
  uint32_t version;
  const char* name;
  const char* superName;
  uint32_t dataSize;
  void (*initializer)(PluginObjectRef self);
  void (*finalizer)(PluginObjectRef self);
  const PluginPropertyDefinition* properties;
  uint32_t propertyCount;
  const void* methods;
  uint32_t methodCount;
  uint32_t flags;
} PluginClassDefinition;

typedef struct PluginModuleDefinition {
  uint32_t version;
  const char* name;
  const void* methods; /* as in PluginClassDefinition */
  uint32_t methodCount;
  const PluginConstantDefinition* constants;
  uint32_t constantCount;
  const PluginPropertyDefinition* properties;
  uint32_t propertyCount;
} PluginModuleDefinition;

/* A picture's size and, when locked as a bitmap, its pixels: 32-bit premultiplied BGRA words
 * (blue first in memory), first row at the top, writable until unlocked. */
typedef struct PluginPictureDescription {
  int32_t width;
  int32_t height;
  int32_t rowBytes;
  void* pixels;
} PluginPictureDescription;

/* A copy of what a picture shows, in the layout of PluginPictureDescription. */
typedef struct PluginImage {
  int32_t width;
  int32_t height;
  int32_t rowBytes;
  const uint8_t* pixels;
} PluginImage;

/* Pixel kinds of "PictureFromPixels": 32-bit words, blue first in memory, first row at the top.
 * BGRA: the fourth byte is not read, the picture is opaque. BGRA_PREMULTIPLIED: the fourth byte
 * is alpha and the colours are multiplied by it. */
#define PLUGIN_PIXELS_BGRA 4
#define PLUGIN_PIXELS_BGRA_PREMULTIPLIED 5

/* Text encodings of "StringFromBytesWithEncoding". */
#define PLUGIN_ENCODING_UTF8 1u
#define PLUGIN_ENCODING_ASCII 2u
#define PLUGIN_ENCODING_LATIN1 3u

/* Element types of "RuntimeArrayCreateSingleDimBoundedArray". */
#define PLUGIN_ARRAY_INTEGER 1
#define PLUGIN_ARRAY_COLOR 2

/* Array access procs: the element at `index` of an Integer or Color array, as 32 bits. */
typedef void (*PluginArrayInsertProc)(PluginArrayRef array, int32_t index, const void* value);
typedef void (*PluginArrayGetProc)(PluginArrayRef array, int32_t index, void* value);

/* The services, by name, with their signatures:
 *
 * "RegisterPluginVersion"        void (int32_t version)
 * "RuntimeVersion"               double (void), e.g. 9.0
 * "PluginRegisterMethod"         void (const PluginMethodDefinition*)
 * "PluginRegisterClass"          void (const PluginClassDefinition*)
 * "PluginRegisterModule"         int32_t (const PluginModuleDefinition*), 1 when registered
 * "PluginNewInstance"            PluginObjectRef (const char* className): runs the initializer
 * "PluginClassData"              void* (PluginObjectRef, const PluginClassDefinition*): the
 *                                object's data, NULL when it is not an instance of that class
 * "ObjectRetain"                 void (PluginObjectRef): one more reference, for an object kept
 * "ObjectRelease"                void (PluginObjectRef)
 * "StringFromBytes"              PluginStringRef (const char* bytes, int32_t length)
 * "StringFromBytesWithEncoding"  PluginStringRef (const char*, int32_t, uint32_t encoding)
 * "StringBytes"                  const char* (PluginStringRef, int32_t* length)
 * "StringRelease"                void (PluginStringRef)
 * "FolderItemPosixPath"          bool (PluginObjectRef item, char* buffer, int32_t size):
 *                                the item's path, zero-terminated; false when it does not fit
 * "lockPictureDescription"       bool (PluginPictureRef, PluginPictureDescription*): size only
 * "PictureLockBitmap"            bool (PluginPictureRef, PluginPictureDescription*): with pixels
 * "unlockPictureDescription"     void (PluginPictureRef)
 * "PictureCopyImage"             PluginImage* (PluginPictureRef)
 * "ImageRelease"                 void (PluginImage*)
 * "PictureFromPixels"            PluginPictureRef (int32_t width, int32_t height, int32_t kind,
 *                                const void* pixels, int32_t rowBytes)
 * "RuntimeUBound"                int32_t (PluginArrayRef)
 * "RuntimeArrayDirectGetInsertProc"  PluginArrayInsertProc (PluginArrayRef)
 * "RuntimeArrayDirectGetGetProc"     PluginArrayGetProc (PluginArrayRef)
 * "RuntimeArrayCreateSingleDimBoundedArray"  PluginArrayRef (int32_t type, int32_t upperBound)
 * "JobShouldStop"                bool (void): true when the work the calling thread does for the
 *                                runtime is no longer wanted or has had its time; long work asks
 *                                between batches and ends early, answering as on failure
 */

#ifdef __cplusplus
}
#endif

#endif /* BRODELLE_RUNTIME_PLUGIN_API_H */
