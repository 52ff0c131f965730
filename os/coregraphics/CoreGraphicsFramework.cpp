/*
 * Publishes this library's Core Graphics, font and file functions, plus two geometry constants, in
 * FrameworkRegistry under the single name "Carbon.framework". Two loader routines, exportAll and
 * exportMore, each register a fixed list of names by passing FrameworkRegistry::addFunction the
 * identifier as a string and the function's address. exportAll also registers the two constants
 * through addData. registerCoreGraphicsFramework is the one function outside the anonymous
 * namespace; it hands both routines to FrameworkRegistry::addLoader once per process, and when
 * those loaders actually run is decided by the registry.
 */
#include "os/coregraphics/CoreGraphicsFramework.h"

#include <mutex>

#include "os/corefoundation/FrameworkRegistry.h"
#include "os/coregraphics/CGContext.h"
#include "os/coregraphics/CGFont.h"
#include "os/coregraphics/CGPDFDocument.h"
#include "os/coregraphics/CGShading.h"

namespace os::cg {
namespace {

// Every registration in this file uses this one name, so all exported functions and data land
// under the same framework entry; changing it moves every one of them at once.
const char* const kCarbon = "Carbon.framework";

// Stringizes its argument, so the exported name is exactly the C++ identifier:
// CG_EXPORT(CGRectIsNull) registers "CGRectIsNull" with &CGRectIsNull. Each argument must name a
// single function visible here, since an overloaded name leaves &name ambiguous and does not
// compile. The reinterpret_cast erases the real signature into FrameworkRegistry::Function, so
// whoever looks a name up must cast it back to the matching type before calling it.
#define CG_EXPORT(name)                          \
  FrameworkRegistry::addFunction(kCarbon, #name, \
                                 reinterpret_cast<FrameworkRegistry::Function>(&name))

// Registers the main set, kept in alphabetical order within each prefix so that a repeated or
// absent name is easy to spot when adding entries. Each line records only a name and an address.
void exportAll() {
  // ATS font lookups and metrics come first and sit under the same framework name as the CG calls.
  CG_EXPORT(ATSFontFindFromName);
  CG_EXPORT(ATSFontFindFromPostScriptName);
  CG_EXPORT(ATSFontGetFileReference);
  CG_EXPORT(ATSFontGetHorizontalMetrics);
  CG_EXPORT(ATSFontGetName);
  CG_EXPORT(ATSFontGetPostScriptName);
  CG_EXPORT(ATSFontGetVerticalMetrics);
  // Bitmap-context creation and the getters that read back its geometry, colour space and pixel
  // memory.
  CG_EXPORT(CGBitmapContextCreate);
  CG_EXPORT(CGBitmapContextCreateImage);
  CG_EXPORT(CGBitmapContextGetAlphaInfo);
  CG_EXPORT(CGBitmapContextGetBitmapInfo);
  CG_EXPORT(CGBitmapContextGetBitsPerComponent);
  CG_EXPORT(CGBitmapContextGetBitsPerPixel);
  CG_EXPORT(CGBitmapContextGetBytesPerRow);
  CG_EXPORT(CGBitmapContextGetColorSpace);
  CG_EXPORT(CGBitmapContextGetData);
  CG_EXPORT(CGBitmapContextGetHeight);
  CG_EXPORT(CGBitmapContextGetWidth);
  CG_EXPORT(CGBitmapContextSetDataOwner);
  CG_EXPORT(CGColorCreate);
  CG_EXPORT(CGColorCreateCopy);
  CG_EXPORT(CGColorCreateCopyWithAlpha);
  CG_EXPORT(CGColorEqualToColor);
  CG_EXPORT(CGColorGetAlpha);
  CG_EXPORT(CGColorGetColorSpace);
  CG_EXPORT(CGColorGetComponents);
  CG_EXPORT(CGColorGetNumberOfComponents);
  CG_EXPORT(CGColorGetPattern);
  CG_EXPORT(CGColorGetTypeID);
  CG_EXPORT(CGColorSpaceCreateDeviceGray);
  CG_EXPORT(CGColorSpaceCreateDeviceRGB);
  CG_EXPORT(CGColorSpaceCreateWithName);
  CG_EXPORT(CGColorSpaceGetNumberOfComponents);
  CG_EXPORT(CGColorSpaceGetTypeID);
  // Context path building, clipping, transforms, graphics-state setters and drawing calls, in one
  // alphabetical block.
  CG_EXPORT(CGContextAddArc);
  CG_EXPORT(CGContextAddArcToPoint);
  CG_EXPORT(CGContextAddCurveToPoint);
  CG_EXPORT(CGContextAddEllipseInRect);
  CG_EXPORT(CGContextAddLineToPoint);
  CG_EXPORT(CGContextAddLines);
  CG_EXPORT(CGContextAddPath);
  CG_EXPORT(CGContextAddQuadCurveToPoint);
  CG_EXPORT(CGContextAddRect);
  CG_EXPORT(CGContextAddRects);
  CG_EXPORT(CGContextBeginPath);
  CG_EXPORT(CGContextBeginTransparencyLayer);
  CG_EXPORT(CGContextClearRect);
  CG_EXPORT(CGContextClip);
  CG_EXPORT(CGContextClipToMask);
  CG_EXPORT(CGContextClipToRect);
  CG_EXPORT(CGContextClipToRects);
  CG_EXPORT(CGContextClosePath);
  CG_EXPORT(CGContextConcatCTM);
  CG_EXPORT(CGContextConvertRectToDeviceSpace);
  CG_EXPORT(CGContextConvertRectToUserSpace);
  CG_EXPORT(CGContextCreateWithARGB32);
  CG_EXPORT(CGContextDrawImage);
  CG_EXPORT(CGContextDrawPDFPage);
  CG_EXPORT(CGContextDrawPath);
  CG_EXPORT(CGContextDrawShading);
  CG_EXPORT(CGContextEOClip);
  CG_EXPORT(CGContextEOFillPath);
  CG_EXPORT(CGContextEndTransparencyLayer);
  CG_EXPORT(CGContextFillEllipseInRect);
  CG_EXPORT(CGContextFillPath);
  CG_EXPORT(CGContextFillRect);
  CG_EXPORT(CGContextFillRects);
  CG_EXPORT(CGContextFlush);
  CG_EXPORT(CGContextGetCTM);
  CG_EXPORT(CGContextGetClipBoundingBox);
  CG_EXPORT(CGContextGetPathBoundingBox);
  CG_EXPORT(CGContextGetPathCurrentPoint);
  CG_EXPORT(CGContextGetTypeID);
  CG_EXPORT(CGContextIsPathEmpty);
  CG_EXPORT(CGContextMoveToPoint);
  CG_EXPORT(CGContextPathContainsPoint);
  CG_EXPORT(CGContextReplacePathWithStrokedPath);
  CG_EXPORT(CGContextRestoreGState);
  CG_EXPORT(CGContextRotateCTM);
  CG_EXPORT(CGContextSaveGState);
  CG_EXPORT(CGContextScaleCTM);
  CG_EXPORT(CGContextSetAllowsAntialiasing);
  CG_EXPORT(CGContextSetAlpha);
  CG_EXPORT(CGContextSetBlendMode);
  CG_EXPORT(CGContextSetFillColorWithColor);
  CG_EXPORT(CGContextSetFillPattern);
  CG_EXPORT(CGContextSetFlatness);
  CG_EXPORT(CGContextSetFont);
  CG_EXPORT(CGContextSetFontSize);
  CG_EXPORT(CGContextSetInterpolationQuality);
  CG_EXPORT(CGContextSetLineCap);
  CG_EXPORT(CGContextSetLineDash);
  CG_EXPORT(CGContextSetLineJoin);
  CG_EXPORT(CGContextSetLineWidth);
  CG_EXPORT(CGContextSetMiterLimit);
  CG_EXPORT(CGContextSetPatternPhase);
  CG_EXPORT(CGContextSetRGBFillColor);
  CG_EXPORT(CGContextSetRGBStrokeColor);
  CG_EXPORT(CGContextSetRenderingIntent);
  CG_EXPORT(CGContextSetShadow);
  CG_EXPORT(CGContextSetShadowWithColor);
  CG_EXPORT(CGContextSetShouldAntialias);
  CG_EXPORT(CGContextSetShouldSmoothFonts);
  CG_EXPORT(CGContextSetStrokeColorWithColor);
  CG_EXPORT(CGContextSetStrokePattern);
  CG_EXPORT(CGContextShowText);
  CG_EXPORT(CGContextStrokeEllipseInRect);
  CG_EXPORT(CGContextStrokeLineSegments);
  CG_EXPORT(CGContextStrokePath);
  CG_EXPORT(CGContextStrokeRect);
  CG_EXPORT(CGContextStrokeRectWithWidth);
  CG_EXPORT(CGContextTranslateCTM);
  // Data providers, then fonts, functions and images: the sources that contexts, shadings and
  // patterns draw from.
  CG_EXPORT(CGDataProviderCreateWithBytes);
  CG_EXPORT(CGDataProviderCreateWithCFData);
  CG_EXPORT(CGDataProviderCreateWithFilename);
  CG_EXPORT(CGDataProviderCreateWithURL);
  CG_EXPORT(CGDataProviderGetTypeID);
  CG_EXPORT(CGFontCanCreatePostScriptSubset);
  CG_EXPORT(CGFontCopyPostScriptName);
  CG_EXPORT(CGFontCreateWithPlatformFont);
  CG_EXPORT(CGFontGetTypeID);
  CG_EXPORT(CGFunctionCreate);
  CG_EXPORT(CGFunctionGetTypeID);
  CG_EXPORT(CGFunctionSetInfoOwner);
  CG_EXPORT(CGImageCreate);
  CG_EXPORT(CGImageCreateCopy);
  CG_EXPORT(CGImageCreateCopyWithColorSpace);
  CG_EXPORT(CGImageCreateWithMask);
  CG_EXPORT(CGImageCreateWithMaskingColors);
  CG_EXPORT(CGImageGetBitsPerComponent);
  CG_EXPORT(CGImageGetBitsPerPixel);
  CG_EXPORT(CGImageGetBytesPerRow);
  CG_EXPORT(CGImageGetColorSpace);
  CG_EXPORT(CGImageGetDataProvider);
  CG_EXPORT(CGImageGetHeight);
  CG_EXPORT(CGImageGetTypeID);
  CG_EXPORT(CGImageGetWidth);
  CG_EXPORT(CGImageIsMask);
  CG_EXPORT(CGImageMaskCreate);
  // PDF document and page entries, followed by standalone path objects, patterns and shadings.
  CG_EXPORT(CGPDFDocumentAllowsCopying);
  CG_EXPORT(CGPDFDocumentAllowsPrinting);
  CG_EXPORT(CGPDFDocumentCreateWithProvider);
  CG_EXPORT(CGPDFDocumentCreateWithURL);
  CG_EXPORT(CGPDFDocumentGetCatalog);
  CG_EXPORT(CGPDFDocumentGetID);
  CG_EXPORT(CGPDFDocumentGetInfo);
  CG_EXPORT(CGPDFDocumentGetNumberOfPages);
  CG_EXPORT(CGPDFDocumentGetPage);
  CG_EXPORT(CGPDFDocumentGetTypeID);
  CG_EXPORT(CGPDFDocumentGetVersion);
  CG_EXPORT(CGPDFDocumentIsEncrypted);
  CG_EXPORT(CGPDFDocumentIsUnlocked);
  CG_EXPORT(CGPDFDocumentUnlockWithPassword);
  CG_EXPORT(CGPDFPageGetBoxRect);
  CG_EXPORT(CGPDFPageGetDictionary);
  CG_EXPORT(CGPDFPageGetDocument);
  CG_EXPORT(CGPDFPageGetDrawingTransform);
  CG_EXPORT(CGPDFPageGetPageNumber);
  CG_EXPORT(CGPDFPageGetRotationAngle);
  CG_EXPORT(CGPDFPageGetTypeID);
  CG_EXPORT(CGPathAddCurveToPoint);
  CG_EXPORT(CGPathAddLineToPoint);
  CG_EXPORT(CGPathAddQuadCurveToPoint);
  CG_EXPORT(CGPathAddRect);
  CG_EXPORT(CGPathCloseSubpath);
  CG_EXPORT(CGPathContainsPoint);
  CG_EXPORT(CGPathCreateCopy);
  CG_EXPORT(CGPathCreateMutable);
  CG_EXPORT(CGPathEqualToPath);
  CG_EXPORT(CGPathGetBoundingBox);
  CG_EXPORT(CGPathGetCurrentPoint);
  CG_EXPORT(CGPathGetTypeID);
  CG_EXPORT(CGPathIsEmpty);
  CG_EXPORT(CGPathIsRect);
  CG_EXPORT(CGPathMoveToPoint);
  CG_EXPORT(CGPatternCreate);
  CG_EXPORT(CGPatternGetTypeID);
  CG_EXPORT(CGPointApplyAffineTransform);
  CG_EXPORT(CGRectIsNull);
  CG_EXPORT(CGShadingCreateAxial);
  CG_EXPORT(CGShadingCreateRadial);
  CG_EXPORT(CGShadingGetTypeID);
  // Data entries are registered by address: the registry receives pointers to the library's own
  // CGAffineTransformIdentity and CGRectNull objects rather than copies of their values.
  FrameworkRegistry::addData(kCarbon, "CGAffineTransformIdentity", &CGAffineTransformIdentity);
  FrameworkRegistry::addData(kCarbon, "CGRectNull", &CGRectNull);
}

// Members added after the first set: the icon variants, the interpolation getter and the font
// variations.
void exportMore() {
  // A second loader under the same framework name; HICreateTransformedCGImage and the FS-prefixed
  // names are listed beside Core Graphics calls because they are published under that same entry.
  CG_EXPORT(HICreateTransformedCGImage);
  CG_EXPORT(CGContextGetInterpolationQuality);
  CG_EXPORT(CGFontCopyVariationAxes);
  CG_EXPORT(CGFontCopyVariations);
  CG_EXPORT(CGFontCreateCopyWithVariations);
  CG_EXPORT(ATSFontGetFileSpecification);
  CG_EXPORT(FSMakeFSSpec);
}

#undef CG_EXPORT

}  // namespace

// May be called any number of times and from several threads: std::call_once runs the two
// addLoader calls on the first call only. If one of them throws, the flag stays unset and a later
// call tries again.
void registerCoreGraphicsFramework() {
  // A function-local static, so the flag is initialised on first use and shared by every later
  // call.
  static std::once_flag once;
  std::call_once(once, [] {
    // Both loaders are keyed by kCarbon, the same name their exports use, and exportAll is handed
    // over before exportMore.
    FrameworkRegistry::addLoader(kCarbon, &exportAll);
    FrameworkRegistry::addLoader(kCarbon, &exportMore);
  });
}

}  // namespace os::cg
