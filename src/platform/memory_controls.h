// The control values of the window-services interface held in plain members, for front ends and
// tests that have no real controls. The window services proper stay abstract.
#pragma once

#include <algorithm>
#include <string>

#include "platform/window_services.h"

namespace ql {

class TMemoryControls : public IWindowServices {
 public:
  // Both quality setters clamp to 1..100 as the track bar does, so 0 reads back as 1 and 150 reads
  // back as 100.
  int TrackBarQualityPosition() const override { return quality_; }
  void SetTrackBarQualityPosition(int position) override { quality_ = std::clamp(position, 1, 100); }
  int TrackBarThumbQualityPosition() const override { return thumbQuality_; }
  void SetTrackBarThumbQualityPosition(int position) override { thumbQuality_ = std::clamp(position, 1, 100); }

  // The size fields hold numbers here rather than text, so no leading-integer reading takes place
  // and each value is stored as given.
  int MaskEditMaxWidthValue() const override { return maxWidth_; }
  void SetMaskEditMaxWidthValue(int value) override { maxWidth_ = value; }
  int MaskEditMaxHeightValue() const override { return maxHeight_; }
  void SetMaskEditMaxHeightValue(int value) override { maxHeight_ = value; }
  int MaskEditUserSizeValue() const override { return userSize_; }
  void SetMaskEditUserSizeValue(int value) override { userSize_ = value; }

  int ComboBoxFilterIndex() const override { return filter_; }
  void SetComboBoxFilterIndex(int index) { filter_ = index; }
  int SortModeIndex() const override { return sortMode_; }
  // Stands in for the group's click handler: after clamping to -1..3, the Exif check box is
  // enabled for -1, 0 and 1 and disabled for 2 and 3, while its checked state is left alone.
  void SetSortModeIndex(int index) override {
    sortMode_ = std::clamp(index, -1, 3);
    exifEnabled_ = sortMode_ <= 1;
  }
  bool CheckBoxExifChecked() const override { return exif_; }
  // Setters without override belong only to this class; they let front ends and tests fill
  // controls that the interface only reads.
  void SetCheckBoxExifChecked(bool checked) { exif_ = checked; }
  bool CheckBoxExifEnabled() const { return exifEnabled_; }
  bool CheckBoxCreateNoImagesChecked() const override { return createNoImages_; }
  void SetCheckBoxCreateNoImagesChecked(bool checked) { createNoImages_ = checked; }
  bool CheckBoxRotateChecked() const override { return rotate_; }
  void SetCheckBoxRotateChecked(bool checked) override { rotate_ = checked; }
  bool CheckBoxStripGpsChecked() const override { return stripGps_; }
  void SetCheckBoxStripGpsChecked(bool checked) override { stripGps_ = checked; }
  bool CheckBoxUpdateChecked() const override { return update_; }
  void SetCheckBoxUpdateChecked(bool checked) { update_ = checked; }
  bool CheckBoxKeepGoingChecked() const override { return keepGoing_; }
  void SetCheckBoxKeepGoingChecked(bool checked) { keepGoing_ = checked; }

  std::string EditSourceText() const override { return editSource_; }
  void SetEditSourceText(const std::string& text) override { editSource_ = text; }
  std::string EditDestiText() const override { return editDesti_; }
  void SetEditDestiText(const std::string& text) override { editDesti_ = text; }
  void SetRunButtonEnabled(bool enabled) override { runEnabled_ = enabled; }
  // Lets a test see what the job last set; it reads false until the job sets it.
  bool RunButtonEnabled() const { return runEnabled_; }

 private:
  // The starting values match the built-in defaults: qualities 85, a box of 800 × 600 and
  // thumbnails of 140.
  int quality_ = 85;
  int thumbQuality_ = 85;
  int maxWidth_ = 800;
  int maxHeight_ = 600;
  int userSize_ = 140;
  int filter_ = 5;
  int sortMode_ = 0;
  bool exif_ = true;
  // Starts true so that it agrees with sortMode_ 0 under the rule in SetSortModeIndex.
  bool exifEnabled_ = true;
  bool createNoImages_ = false;
  bool rotate_ = true;
  bool stripGps_ = false;
  bool update_ = false;
  bool keepGoing_ = false;
  std::string editSource_;
  std::string editDesti_;
  bool runEnabled_ = false;
};

}  // namespace ql
