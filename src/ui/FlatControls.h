#pragma once

// Every flat-look control of the UI kit.
#include "ui/FlatColors.h"
#include "ui/FlatEdit.h"
#include "ui/FlatMaskEdit.h"
#include "ui/FlatMemo.h"
#include "ui/FlatComboBox.h"
#include "ui/FlatListBox.h"
#include "ui/FlatCheckBox.h"
#include "ui/FlatButton.h"
#include "ui/FlatToolButton.h"
#include "ui/FlatProgressBar.h"
#include "ui/FlatSpinBox.h"
#include "ui/FlatColorComboBox.h"
#include "ui/ColorStrip.h"
