#include "bitmap.h"

namespace platform {

void TCanvas::Rectangle(int, int, int, int) {}
void TCanvas::Draw(int, int, const TBitmap&) {}
void TCanvas::CopyRect(const funcs::TRect&, const TBitmap&, const funcs::TRect&) {}
TColor TCanvas::Pixel(int, int) const {
  return clInvalid;
}
void TCanvas::SetPixel(int, int, TColor) {}

TBitmap::TBitmap() : FCanvas(*this) {}
TBitmap::TBitmap(const TBitmap& Other) : FImage(Other.FImage), FCanvas(*this) {}
TBitmap& TBitmap::operator=(const TBitmap& Other) {
  FImage = Other.FImage;
  return *this;
}
TBitmap::TBitmap(TBitmap&& Other) noexcept : FImage(std::move(Other.FImage)), FCanvas(*this) {}
TBitmap& TBitmap::operator=(TBitmap&& Other) noexcept {
  FImage = std::move(Other.FImage);
  return *this;
}
void TBitmap::SetWidth(int) {}
void TBitmap::SetHeight(int) {}
void TBitmap::SetSize(int, int) {}
void TBitmap::LoadFromFile(const std::string&) {}
void TBitmap::SaveToFile(const std::string&) const {}
void TBitmap::SetImage(const QImage& Image) {
  FImage = Image.convertToFormat(QImage::Format_RGB32);
}

} // namespace platform
