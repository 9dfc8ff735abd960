#pragma once

// Every flat-look control of the UI kit.
#include "ui/ColorStrip.h"
#include "ui/FlatButton.h"
#include "ui/FlatCheckBox.h"
#include "ui/FlatColorComboBox.h"
#include "ui/FlatColors.h"
#include "ui/FlatComboBox.h"
#include "ui/FlatEdit.h"
#include "ui/FlatListBox.h"
#include "ui/FlatMaskEdit.h"
#include "ui/FlatMemo.h"
#include "ui/FlatProgressBar.h"
#include "ui/FlatSpinBox.h"
#include "ui/FlatToolButton.h"
