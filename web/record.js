// record.js - the page's Record button: records what the picture shows as
// an animated GIF with the program's own recorder (host/core recording.h,
// built into the WebAssembly program with Debian's giflib), and downloads
// it when the button is pressed again, the size limit is reached, the video
// mode changes or the program ends.
//
// Self-contained: the running module offers itself through
// window.guideRecording (host/web/src/web_host.cpp) and the button calls
// its exported web_record_toggle between the program's steps.
(() => {
  'use strict';

  const button = document.getElementById('record');
  const status = document.getElementById('record-status');
  if (!button) return;
  const PROGRAM = document.body.dataset.program || 'recording';
  let module = null;     // the module whose program runs
  let recording = false;
  let started = '';      // the recording's time stamp, for its file names

  function show(on) {
    recording = on;
    button.textContent = on ? 'Stop recording' : 'Record';
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
  }

  function stamp() {
    return new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
  }

  window.guideRecording = {
    attach(running) {
      module = running;
      button.disabled = false;
      show(false);
    },
    detach(running) {
      if (module !== running) return;
      module = null;
      button.disabled = true;
      show(false);
    },
    // One file of the recording, whole: part 2 on for the files after a mode change.
    saved(bytes, part) {
      const link = document.createElement('a');
      link.download = `${PROGRAM}-${started || stamp()}${part > 1 ? `-${part}` : ''}.gif`;
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'image/gif' }));
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      status.textContent = `Recording saved: ${link.download}`;
    },
    // Why a recording ended by itself, or was not made.
    note(text) {
      status.textContent = text;
      show(false);
    },
  };

  button.addEventListener('click', () => {
    if (!module) return;
    if (!recording) {
      started = stamp();
      status.textContent = 'Recording…';
    }
    show(module._web_record_toggle() === 1);
  });
})();
