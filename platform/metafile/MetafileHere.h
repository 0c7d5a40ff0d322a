#pragma once

// Lets TPicture load "wmf" and "emf" files decoded in this very process, and TIFF images with
// QImage's own reader: for the fuzz targets, which look for the libraries' own faults. The
// programs decode apart (installPictureDecoders).
void installMetafileDecodersHere();
