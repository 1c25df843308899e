// What the measurement domain needs of the application object: the series of the measurement pane and
// the progress dialog. The application object
// (subsystem of the application screens) implements it; the data root owns it (CRVXComm::AppGet hands
// it out). Every operation has a do-nothing default, so that a test may fake only what it uses.
#pragma once

class CMeasurements;

class CRVXAppInterface {
 public:
  CRVXAppInterface() = default;
  CRVXAppInterface(const CRVXAppInterface&) = delete;
  CRVXAppInterface& operator=(const CRVXAppInterface&) = delete;
  // The data root deletes the application object through this destructor.
  virtual ~CRVXAppInterface() = default;

  // The measurement series owned by the measurement pane (CUIMeasurements) for the measurement type it
  // shows; null without a pane or before it has built one.
  virtual CMeasurements* MeasurementsGet() { return nullptr; }
  // Sets the text of the application's progress dialog (opening it) and processes pending messages.
  virtual void ProgressTextShow(const char* /*text*/) {}
  // Empties the title and the text of the progress dialog, closes it and processes pending messages.
  virtual void ProgressHide() {}
};
