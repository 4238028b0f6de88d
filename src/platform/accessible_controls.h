// Roles for assistive technology of the controls the program draws itself:
// a picture that takes a click is a button, any other picture and the frame
// are graphics, and the clip player is a notification, which a screen reader
// reads out when it shows. Their names are set by whoever fills them.
#pragma once

// Installs the roles once for the whole program; later calls do nothing.
void InstallAccessibleControls();
