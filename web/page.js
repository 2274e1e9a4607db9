// page.js - the page around a program of ours built for the web (screen-guide
// or gfx-demo, named by <body data-program>): the canvas it shows in, the
// input it takes, the page's own controls, and the web host's side of the
// program's waits (host/web_host.cpp calls into `webHost`).
//
// Every run is a fresh module instance on a fresh machine, made from one
// compiled WebAssembly module; a run that ends or is replaced is dropped
// whole. The data files are written into the instance's own file system
// before it starts; the user's own files never leave the browser.
'use strict';

(() => {
  const body = document.body;
  const PROGRAM = body.dataset.program;          // screen-guide, gfx-demo
  const FACTORY = body.dataset.factory;          // the module factory its script defines
  const TITLE = body.dataset.title || PROGRAM;   // what the page calls the program
  const DATA_FILES = (body.dataset.files || '').split(/\s+/).filter(Boolean);
  const DATA_DIR = 'data/';

  const HEAD_BYTES = 1 << 20;      // of a picked file the program gets this much (a help-texts file's most); it reads far less
  const HELP_TEXTS_NAME = /help\.txt$/i;  // a picked file of this name holds help texts (screen-guide --help-texts)
  const LONG_PRESS_MS = 450;       // a touch held this long is the right button
  const TOUCH_SLOP_PX = 12;        // a touch moved further is a drag, not a tap
  const POSITION_UNITS = 16;       // pointer positions go to the host in 1/16 CSS pixels
  const INPUT_POINTER = 1, INPUT_KEY = 2, INPUT_LET_GO = 3;
  const KEY_RELEASED = 1, KEY_REPEATED = 2, KEY_SHIFT = 4;  // a key record's flags
  const TEXT_PICTURE_NAME = 1, TEXT_ANNOUNCEMENT = 2;      // platform/host_text.h's kinds
  const RECORD_BYTES = 48, KEY_OFFSET = 24, KEY_BYTES = 24;  // host/web_host.cpp's WebInput
  const TEXT_MODE = 3;
  const SPIN_MS = 0.5;             // a delay's last moments are waited out without yielding
  const FIRST_PAINT_MS = 500;      // the program is fetched by then even if no paint was reported

  const $ = (id) => document.getElementById(id);
  const canvas = $('picture');
  const stage = $('stage');
  const endedBox = $('ended');
  const filesLine = $('files-line');
  const helpLines = $('help-lines');                 // the polite live region of the popup's lines
  const PICTURE_LABEL = canvas.getAttribute('aria-label');
  const context = canvas.getContext('2d', { alpha: false });
  const frame = document.createElement('canvas');  // the picture at its own size
  const frameContext = frame.getContext('2d', { alpha: false });

  // ---- Input queue ---------------------------------------------------------
  // Shared by all runs; only the current one takes from it.
  const queue = [];
  let pointer = { x: 0.5, y: 0.5 };    // last position, as a fraction of the picture
  let heldButtons = 0;                 // the buttons the page has last reported held

  function queuePointer(fx, fy, buttons) {
    pointer = { x: Math.min(Math.max(fx, 0), 1), y: Math.min(Math.max(fy, 0), 1) };
    const record = { kind: INPUT_POINTER, x: pointer.x, y: pointer.y, buttons };
    const last = queue[queue.length - 1];
    if (buttons < 0 && last && last.kind === INPUT_POINTER && last.buttons < 0) {
      queue[queue.length - 1] = record;  // moves since the last look: the last one counts
    } else {
      queue.push(record);
    }
    if (buttons >= 0) heldButtons = buttons;
    if (run) run.host.inputArrived();
  }

  function queueKey(key, flags) {
    queue.push({ kind: INPUT_KEY, key, flags });
    if (run) run.host.inputArrived();
  }

  // Where a pointer event lies on the picture, as fractions of it.
  function fractionOf(event) {
    const box = canvas.getBoundingClientRect();
    return [(event.clientX - box.left) / box.width, (event.clientY - box.top) / box.height];
  }

  // ---- The web host's side -------------------------------------------------

  class WebHost {
    constructor() {
      this.dead = false;           // the run was dropped: never resume it
      this.idle = false;           // the program waits for input with nothing left to show
      this.painted = true;         // the browser has painted the last frame presented
      this.wake = null;            // resumes the waiting program, once
      this.wakeOnInput = false;
      this.wakeOnPaint = false;
      this.tracing = !!window.guideTrace;
      this.trace = { sleeps: [], presents: [] };
      this.presents = 0;
      this.wakes = 0;              // times the program was resumed from a wait
      this.timerless = false;      // the program waits for input with no timer set
      this.generation = -1;        // display generation of the frame shown
      this.firstLitMs = null;      // page clock at the first frame with anything lit
      this.messages = [];          // what the program wrote to standard error, for an ending that failed
      this.channel = new MessageChannel();
      this.channel.port1.onmessage = () => { const next = this.onMessage; this.onMessage = null; if (next) next(); };
      this.onMessage = null;
      this.timer = 0;
    }

    // The program pauses: resume it after ms, or on input or a painted frame when asked.
    wait(ms, wakeOnInput, wakeOnPaint, resume) {
      if (this.dead) return;
      const due = performance.now() + ms;
      let done = false;
      const finish = () => {
        if (done || this.dead) return;
        done = true;
        clearTimeout(this.timer);
        this.onMessage = null;
        this.wake = null;
        this.idle = false;
        this.timerless = false;
        this.wakes += 1;
        resume();
      };
      this.wake = finish;
      this.wakeOnInput = wakeOnInput;
      this.wakeOnPaint = wakeOnPaint;
      this.idle = wakeOnInput && !wakeOnPaint;
      if ((wakeOnInput && queue.length > 0) || (wakeOnPaint && this.painted) || ms <= 0) {
        finish();
        return;
      }
      // Only input (or a painted frame) ends the wait: no timer at all.
      if (wakeOnInput && ms === Infinity) {
        this.timerless = true;
        return;
      }
      if (wakeOnInput) {
        // Waiting for input: when it comes it wakes the program at once, so
        // the deadline may pass a little late, but never early: browsers
        // count timers in whole milliseconds, and a wake before the deadline
        // would cost a second one.
        const idle = () => {
          const left = due - performance.now();
          if (left <= 0) finish();
          else this.timer = setTimeout(idle, Math.ceil(left));
        };
        this.timer = setTimeout(idle, Math.ceil(ms));
        return;
      }
      // A delay or a retrace: on time. Timers run late by up to a millisecond
      // or so; the last stretch goes by message round trips instead, and the
      // last half millisecond is waited out here, so that the browser's own
      // work (painting a frame) cannot come in between. Timers are set from a
      // message's task: one set from a timer's own callback, five deep, is
      // held back to 4 ms at least.
      const viaMessage = (next) => { this.onMessage = next; this.channel.port2.postMessage(0); };
      const tick = () => {
        const left = due - performance.now();
        if (left <= SPIN_MS) {
          while (performance.now() < due) { /* the last moments */ }
          finish();
        } else if (left > 2.5) {
          this.timer = setTimeout(() => viaMessage(tick), Math.floor(left - 1.5));
        } else {
          viaMessage(tick);
        }
      };
      viaMessage(tick);
    }

    inputArrived() { if (this.wake && this.wakeOnInput) this.wake(); }

    takeInput(heap, address, max) {
      if (queue.length === 0) return 0;
      let count = 0;
      const view = new DataView(heap.buffer);
      const box = canvas.getBoundingClientRect();
      const width = Math.max(1, Math.round(box.width * POSITION_UNITS));
      const height = Math.max(1, Math.round(box.height * POSITION_UNITS));
      while (count < max && queue.length > 0) {
        const input = queue.shift();
        const at = address + count * RECORD_BYTES;
        heap.fill(0, at, at + RECORD_BYTES);
        view.setInt32(at, input.kind, true);
        if (input.kind === INPUT_POINTER) {
          view.setInt32(at + 4, Math.min(width - 1, Math.floor(input.x * width)), true);
          view.setInt32(at + 8, Math.min(height - 1, Math.floor(input.y * height)), true);
          view.setInt32(at + 12, width, true);
          view.setInt32(at + 16, height, true);
          view.setInt32(at + 20, input.buttons, true);
        } else if (input.kind === INPUT_KEY) {
          view.setInt32(at + 4, input.flags, true);
          const bytes = new TextEncoder().encode(input.key);
          if (bytes.length < KEY_BYTES) heap.set(bytes, at + KEY_OFFSET);
        }
        ++count;
      }
      return count;
    }

    framePainted() { return this.painted; }

    present(rgba, width, height, generation) {
      if (this.dead) return;
      showFrame(new ImageData(new Uint8ClampedArray(rgba), width, height));
      this.generation = generation;
      this.presents += 1;
      const now = performance.now();
      if (this.firstLitMs === null && anyLit(rgba)) this.firstLitMs = now;
      if (this.tracing) this.trace.presents.push({ t: now, generation });
      this.painted = false;
      requestAnimationFrame(() => {
        this.painted = true;
        if (this.wake && this.wakeOnPaint) this.wake();
      });
    }

    modeSet(mode) {
      if (this.dead || mode !== TEXT_MODE) return;
      // Text mode: the program's picture is over.
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
    }

    // Text the program hands over: the picture's accessible name, and the
    // popup's lines for the live region.
    text(kind, text) {
      if (this.dead) return;
      if (kind === TEXT_PICTURE_NAME) canvas.setAttribute('aria-label', text || PICTURE_LABEL);
      else if (kind === TEXT_ANNOUNCEMENT && helpLines) helpLines.textContent = text;
    }

    traceSleep(askedMs, untilMs, wokeMs) { this.trace.sleeps.push({ askedMs, untilMs, wokeMs }); }

    ended(status) {
      if (this.dead) return;
      this.dead = true;
      // A refusal says why (a help-texts file's FILE:LINE: reason, say).
      const why = status !== 0 && this.messages.length > 0 ? ` ${this.messages.slice(-3).join(' ')}` : '';
      showEnded(`${TITLE} has ended${status !== 0 ? ` (exit status ${status})` : ''}.${why}`);
    }

    drop() {
      this.dead = true;
      clearTimeout(this.timer);
      this.onMessage = null;
      this.wake = null;
    }
  }

  function anyLit(rgba) {
    for (let i = 0; i < rgba.length; i += 4) if (rgba[i] | rgba[i + 1] | rgba[i + 2]) return true;
    return false;
  }

  // ---- The picture -----------------------------------------------------------
  // The canvas is laid out 4:3 (the look of a VGA monitor; every picture our
  // programs show is 4:3 on one), as large as the stage allows. Its pixels
  // are the picture blown up by whole factors without smoothing, at least as
  // many as the screen shows, so the browser's own scaling to the box blends
  // at most one screen pixel at each edge: sharp at any size.

  let factorX = 1, factorY = 1;

  function layout() {
    const room = stage.getBoundingClientRect();
    const controls = $('paging');
    const beside = getComputedStyle(stage).flexDirection !== 'column';
    const extent = controls ? controls.getBoundingClientRect() : { width: 0, height: 0 };
    const maxW = Math.max(64, room.width - (beside ? extent.width + 8 : 0));
    const maxH = Math.max(48, room.height - (beside ? 0 : extent.height + 8));
    const w = Math.floor(Math.min(maxW, (maxH * 4) / 3));
    canvas.style.width = `${w}px`;
    canvas.style.height = `${Math.floor((w * 3) / 4)}px`;
    sizeBacking();
  }

  function sizeBacking() {
    const box = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const fx = Math.max(1, Math.ceil((box.width * ratio) / frame.width));
    const fy = Math.max(1, Math.ceil((box.height * ratio) / frame.height));
    if (fx !== factorX || fy !== factorY || canvas.width !== frame.width * fx || canvas.height !== frame.height * fy) {
      factorX = fx;
      factorY = fy;
      canvas.width = frame.width * fx;
      canvas.height = frame.height * fy;
    }
    context.imageSmoothingEnabled = false;
    context.drawImage(frame, 0, 0, canvas.width, canvas.height);
  }

  function showFrame(image) {
    if (frame.width !== image.width || frame.height !== image.height) {
      frame.width = image.width;
      frame.height = image.height;
      frameContext.putImageData(image, 0, 0);
      sizeBacking();
      return;
    }
    frameContext.putImageData(image, 0, 0);
    context.imageSmoothingEnabled = false;
    context.drawImage(frame, 0, 0, canvas.width, canvas.height);
  }
  frame.width = 320;
  frame.height = 200;

  // ---- Runs --------------------------------------------------------------------

  let compiled = null;         // the WebAssembly.Module, compiled once
  let demoFiles = null;        // Map name -> { bytes, size } of the demo data
  let files = null;            // the files the next run gets
  let helpTexts = null;        // { name, bytes, size } of a help-texts file picked, or null
  let run = null;              // { host, module }

  // The program (its script, its module) and the demo data are fetched once
  // the page's text is on screen (its first contentful paint, as the
  // browser reports it once shown): the text and the controls show at once,
  // and the bytes that follow never hold them back. A page that paints
  // nothing (a background tab) or cannot say so starts after FIRST_PAINT_MS.
  const firstPainted = new Promise((resolve) => {
    const fallback = setTimeout(resolve, FIRST_PAINT_MS);
    const painted = () => { clearTimeout(fallback); resolve(); };
    try {
      const observer = new PerformanceObserver((list) => {
        if (!list.getEntries().some((entry) => entry.name === 'first-contentful-paint')) return;
        observer.disconnect();
        painted();
      });
      observer.observe({ type: 'paint', buffered: true });
    } catch (_) { /* no paint timing here: the timer alone */ }
  });

  // The program's script defines its module factory (window[FACTORY]);
  // resolves once it ran, or failed to load.
  const programReady = firstPainted.then(() => new Promise((resolve) => {
    const script = document.createElement('script');
    script.src = `${PROGRAM}.js`;
    script.onload = script.onerror = () => resolve();
    document.head.append(script);
  }));

  const wasmReady = firstPainted.then(async () => {
    const response = fetch(`${PROGRAM}.wasm`, { credentials: 'same-origin' });
    try {
      return await WebAssembly.compileStreaming(response);
    } catch (_) {
      return WebAssembly.compile(await (await response).clone().arrayBuffer());
    }
  });

  const demoReady = firstPainted.then(() => Promise.all(DATA_FILES.map(async (name) => {
    const response = await fetch(DATA_DIR + name);
    if (!response.ok) return null;
    const bytes = new Uint8Array(await response.arrayBuffer());
    return [name, { bytes, size: bytes.length }];
  }))).then((entries) => new Map(entries.filter(Boolean)));

  // Writes a file into the instance's file system. A file longer than
  // what was read of it keeps its true length (stat, seeks), and reads
  // beyond that read zeros.
  function putFile(FS, path, file) {
    FS.writeFile(path, file.bytes);
    if (file.size <= file.bytes.length) return;
    const node = FS.lookupPath(path).node;
    const head = file.bytes, size = file.size;
    node.usedBytes = size;
    node.stream_ops = Object.assign({}, node.stream_ops, {
      read(stream, buffer, offset, length, position) {
        if (position >= size) return 0;
        const count = Math.min(size - position, length);
        buffer.fill(0, offset, offset + count);
        if (position < head.length) buffer.set(head.subarray(position, Math.min(head.length, position + count)), offset);
        return count;
      },
    });
  }

  const nextTask = (value) => new Promise((resolve) => setTimeout(() => resolve(value), 0));

  // The program's texts are its run's: a new run or an ended one has none.
  // The lines are in the help's language.
  function clearTexts() {
    canvas.setAttribute('aria-label', PICTURE_LABEL);
    if (!helpLines) return;
    helpLines.textContent = '';
    helpLines.lang = chosenLanguage() || 'de';
  }

  async function start() {
    if (run) run.host.drop();
    run = null;
    hideEnded();
    clearTexts();
    queue.length = 0;
    heldButtons = 0;
    const host = new WebHost();
    const current = { host, module: null };
    run = current;
    try {
      compiled = compiled || await wasmReady;
      await programReady;
    } catch (error) {
      showEnded(`${TITLE} could not be loaded: ${error}`);
      return;
    }
    // Making the module, instantiating it and the program's first steps
    // each take a task of their own: the page stays responsive between them.
    await nextTask();
    if (host.dead) return;
    const chosen = files;
    const chosenHelp = helpTexts;
    const factory = window[FACTORY];
    if (typeof factory !== 'function') {
      showEnded(`${TITLE} could not be loaded: ${PROGRAM}.js is missing.`);
      return;
    }
    factory({
      webHost: host,
      arguments: programArguments(chosenHelp),
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then(nextTask).then((instance) => {
          if (!host.dead) receive(instance, compiled);
        });
        return {};
      },
      preRun: [(module) => {
        const FS = module.FS;
        FS.mkdir('/data');
        for (const [name, file] of chosen) putFile(FS, `/data/${name}`, file);
        if (chosenHelp) putFile(FS, `/data/${chosenHelp.name}`, chosenHelp);
        FS.chdir('/data');
      }],
      print: (text) => console.log(text),
      printErr: (text) => {
        console.warn(text);
        host.messages.push(text);
      },
      onAbort: (what) => {
        if (host.dead) return;
        host.drop();
        showEnded(`${TITLE} stopped with an error: ${what}`);
      },
    }).then((module) => { current.module = module; }, (error) => {
      if (!host.dead) {
        host.drop();
        showEnded(`${TITLE} stopped with an error: ${error}`);
      }
    });
  }

  // The program's own options: of the page's address only ?language=de|en
  // (as --language) and ?regions=on (as --show-regions) are taken, and the
  // page's choices set them; a help-texts file picked with the data files
  // is given as --help-texts under its own name. Nothing else of an address
  // reaches the program.
  const LANGUAGES = ['de', 'en'];
  function chosenLanguage() {
    const asked = new URLSearchParams(location.search).get('language');
    return LANGUAGES.includes(asked) ? asked : null;
  }
  function regionsShown() { return new URLSearchParams(location.search).get('regions') === 'on'; }
  function programArguments(help) {
    const language = chosenLanguage();
    const line = language ? ['--language', language] : [];
    if (PROGRAM === 'screen-guide' && regionsShown()) line.push('--show-regions');
    if (help) line.push('--help-texts', help.name);
    return line;
  }

  function showEnded(text) {
    clearTexts();
    $('ended-text').textContent = text;
    endedBox.hidden = false;
    $('restart').focus();
  }
  function hideEnded() { endedBox.hidden = true; }

  // ---- Mouse and touch -------------------------------------------------------

  const touches = new Map();   // pointerId -> { x, y, timer, longPressed, moved }

  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  canvas.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    canvas.focus({ preventScroll: true, focusVisible: false });
    try {
      canvas.setPointerCapture(event.pointerId);  // moves and the release outside the picture count
    } catch (_) { /* a pointer the browser no longer knows */ }
    const [fx, fy] = fractionOf(event);
    if (event.pointerType === 'touch') {
      if (touches.size > 0) return;  // one finger drives the pointer
      const touch = { x: event.clientX, y: event.clientY, moved: false, longPressed: false, timer: 0 };
      touch.timer = setTimeout(() => {
        // Held: the right button, in the half the finger is in.
        touch.longPressed = true;
        queuePointer(pointer.x, pointer.y, 2);
      }, LONG_PRESS_MS);
      touches.set(event.pointerId, touch);
      queuePointer(fx, fy, -1);  // the pointer jumps to the finger
      return;
    }
    queuePointer(fx, fy, event.buttons & 7);
  });

  canvas.addEventListener('pointermove', (event) => {
    const [fx, fy] = fractionOf(event);
    if (event.pointerType === 'touch') {
      const touch = touches.get(event.pointerId);
      if (!touch) return;
      if (Math.hypot(event.clientX - touch.x, event.clientY - touch.y) > TOUCH_SLOP_PX) {
        touch.moved = true;
        if (!touch.longPressed) clearTimeout(touch.timer);
      }
      if (touch.moved) queuePointer(fx, fy, -1);
      return;
    }
    const buttons = event.buttons & 7;
    queuePointer(fx, fy, buttons !== heldButtons ? buttons : -1);
  });

  function pointerEnd(event) {
    if (event.pointerType === 'touch') {
      const touch = touches.get(event.pointerId);
      if (!touch) return;
      touches.delete(event.pointerId);
      clearTimeout(touch.timer);
      if (touch.longPressed) {
        queuePointer(pointer.x, pointer.y, 0);
      } else if (!touch.moved && event.type === 'pointerup') {
        // A tap: the left button where it landed.
        queuePointer(pointer.x, pointer.y, 1);
        queuePointer(pointer.x, pointer.y, 0);
      }
      return;
    }
    const [fx, fy] = fractionOf(event);
    queuePointer(fx, fy, event.type === 'pointercancel' ? 0 : event.buttons & 7);
  }
  canvas.addEventListener('pointerup', pointerEnd);
  canvas.addEventListener('pointercancel', pointerEnd);

  // Forward and back beside the picture: the right button in the upper or
  // lower half, where the pointer is across.
  function page(forward) {
    queuePointer(pointer.x, forward ? 0.25 : 0.75, -1);
    queuePointer(pointer.x, pointer.y, 2);
    queuePointer(pointer.x, pointer.y, 0);
  }
  if ($('forward')) $('forward').addEventListener('click', () => page(true));
  if ($('back')) $('back').addEventListener('click', () => page(false));

  // ---- Keys ------------------------------------------------------------------
  // The program gets characters and the PC's named keys. With a control
  // focused only Escape goes to it; Tab always moves the focus; keys held
  // with Ctrl, Alt or Meta stay the browser's. Each press, repeat and
  // release goes to the host, which takes the keys that stand for the mouse
  // (host/key_mouse.h) for a program that asked for them; a lost focus
  // lets every key go.

  const PROGRAM_KEYS = /^(Escape|Enter|Backspace|Arrow(Up|Down|Left|Right)|Home|End|Page(Up|Down)|Insert|Delete|F([1-9]|10))$/;
  document.addEventListener('keydown', (event) => {
    if (!run || run.host.dead || event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
    const key = event.key;
    const single = [...key].length === 1;
    if (!single && !PROGRAM_KEYS.test(key)) return;
    const target = event.target;
    const onControl = target instanceof Element && target.closest('button, input, a, select, textarea, label');
    if (onControl && key !== 'Escape') return;
    event.preventDefault();
    queueKey(key, (event.repeat ? KEY_REPEATED : 0) | (event.shiftKey ? KEY_SHIFT : 0));
  });
  // Releases go whatever is held with them: the host ignores those of keys
  // it did not take down.
  document.addEventListener('keyup', (event) => {
    if (!run || run.host.dead) return;
    const key = event.key;
    if ([...key].length !== 1 && !PROGRAM_KEYS.test(key)) return;
    queueKey(key, KEY_RELEASED);
  });
  window.addEventListener('blur', () => {
    if (!run || run.host.dead) return;
    queue.push({ kind: INPUT_LET_GO });
    run.host.inputArrived();
  });

  // ---- Page controls -----------------------------------------------------------

  $('restart').addEventListener('click', () => start());

  // The help's language (the guide's page only): kept in the address, so a
  // reload or a shared link keeps it; the guide restarts in it.
  const languageChoice = $('language');
  if (languageChoice) {
    languageChoice.value = chosenLanguage() || 'de';
    languageChoice.addEventListener('change', () => {
      const address = new URL(location.href);
      address.searchParams.set('language', languageChoice.value);
      history.replaceState(null, '', address);
      start();
    });
  }

  // The help regions outlined (the guide's page only): kept in the address too.
  const regionsChoice = $('show-regions');
  if (regionsChoice) {
    regionsChoice.checked = regionsShown();
    regionsChoice.addEventListener('change', () => {
      const address = new URL(location.href);
      if (regionsChoice.checked) address.searchParams.set('regions', 'on');
      else address.searchParams.delete('regions');
      history.replaceState(null, '', address);
      start();
    });
  }

  $('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  });
  document.addEventListener('fullscreenchange', () => {
    $('fullscreen').querySelector('span').textContent = document.fullscreenElement ? 'Leave' : 'Fullscreen';
  });

  // The picture as shown: the canvas scaled to the box it fills on screen.
  $('screenshot').addEventListener('click', () => {
    const box = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const shot = document.createElement('canvas');
    shot.width = Math.round(box.width * ratio);
    shot.height = Math.round(box.height * ratio);
    const shotContext = shot.getContext('2d', { alpha: false });
    shotContext.imageSmoothingEnabled = true;
    shotContext.imageSmoothingQuality = 'high';
    shotContext.drawImage(canvas, 0, 0, shot.width, shot.height);
    shot.toBlob((blob) => {
      if (!blob) return;
      const link = document.createElement('a');
      const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
      link.download = `${PROGRAM}-${stamp}.png`;
      link.href = URL.createObjectURL(blob);
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  });

  // A name as the program compares names (platform/src/dosfile.cpp): a to z
  // made A to Z, every other character as it is. toUpperCase would fold
  // more (U+017F to S, U+0131 to I), names the program never opens.
  const dosName = (name) => name.replace(/[a-z]/g, (letter) => String.fromCharCode(letter.charCodeAt(0) - 32));

  // "Use my own files": the twelve names are taken from what was picked (a
  // file list or a whole folder), each read here, in the browser, and a
  // help-texts file, named *help.txt (HELP_TEXTS_NAME); anything else picked
  // is left alone. The guide restarts on them, whatever is missing or
  // broken: it has its own guards, as on the desktop, and refuses a broken
  // help-texts file with its line. A pick of only a help-texts file keeps
  // the data files the guide had.
  async function takeOwnFiles(list) {
    const picked = Array.from(list || []);
    if (picked.length === 0) {
      filesLine.textContent = 'No files were picked; nothing changed.';
      return;
    }
    // Names are matched here, once, by the program's own rule: only the
    // ASCII letters fold; in a folder the copy nearest its top counts, then
    // the name as the program writes it, then the first in byte order. The
    // program then gets each file under its own name, so the count shown is
    // the files it opens.
    const wanted = new Map(DATA_FILES.map((name) => [dosName(name), name]));
    const chosen = new Map();
    let help = null;
    let others = 0;
    const before = (a, b) => {
      for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return a[i] < b[i];
      return false;
    };
    for (const file of picked) {
      const name = wanted.get(dosName(file.name));
      if (!name && PROGRAM === 'screen-guide' && HELP_TEXTS_NAME.test(file.name)) {
        const entry = { file, rank: [(file.webkitRelativePath || file.name).split('/').length, 0, file.name] };
        if (!help || before(entry.rank, help.rank)) help = entry;
        continue;
      }
      if (!name) {
        others += 1;
        continue;
      }
      const rank = [(file.webkitRelativePath || file.name).split('/').length, name === file.name ? 0 : 1, file.name];
      const entry = { file, rank };
      const held = chosen.get(name);
      if (!held || before(entry.rank, held.rank)) chosen.set(name, entry);
    }
    const taken = new Map();
    const unreadable = [];
    for (const name of DATA_FILES) {
      const entry = chosen.get(name);
      if (!entry) continue;
      try {
        const bytes = new Uint8Array(await entry.file.slice(0, HEAD_BYTES).arrayBuffer());
        taken.set(name, { bytes, size: entry.file.size });
      } catch (_) {
        unreadable.push(name);
      }
    }
    let helpTaken = null;
    if (help) {
      try {
        const bytes = new Uint8Array(await help.file.slice(0, HEAD_BYTES).arrayBuffer());
        helpTaken = { name: help.file.name, bytes, size: help.file.size };
      } catch (_) {
        unreadable.push(help.file.name);
      }
    }
    const onlyHelp = helpTaken && chosen.size === 0;
    const missing = DATA_FILES.filter((name) => !taken.has(name) && !unreadable.includes(name));
    let line = onlyHelp ? 'Your help texts: the data files as they were'
      : `Your files: took ${taken.size} of the ${DATA_FILES.length} data files`;
    if (!onlyHelp && missing.length > 0) line += `; missing: ${missing.join(', ')}`;
    if (helpTaken) line += `; the help lines from ${helpTaken.name}`;
    if (unreadable.length > 0) line += `; could not be read: ${unreadable.join(', ')}`;
    if (others > 0) line += `; ${others} other file${others === 1 ? '' : 's'} left alone`;
    line += '. They stay on this computer.';
    filesLine.textContent = line;
    if (!onlyHelp) files = taken;
    helpTexts = helpTaken;
    $('demo-files').hidden = false;
    start();
  }

  function pickInto(input) {
    input.value = '';
    input.click();
  }
  if ($('own-files')) {
    $('own-files-button').addEventListener('click', () => pickInto($('own-files')));
    $('own-folder-button').addEventListener('click', () => pickInto($('own-folder')));
    $('own-files').addEventListener('change', (event) => takeOwnFiles(event.target.files));
    $('own-folder').addEventListener('change', (event) => takeOwnFiles(event.target.files));
    $('demo-files').addEventListener('click', () => {
      files = demoFiles;
      helpTexts = null;
      filesLine.textContent = 'The demo files again.';
      $('demo-files').hidden = true;
      start();
    });
  }

  new ResizeObserver(layout).observe(stage);
  window.addEventListener('resize', layout);
  layout();

  // ---- For tests and measurements ------------------------------------------------

  window.guidePage = {
    state() {
      const host = run && run.host;
      return {
        running: !!host && !host.dead,
        ended: !endedBox.hidden,
        endedText: $('ended-text').textContent,
        idle: !!host && host.idle && queue.length === 0,
        presents: host ? host.presents : 0,
        wakes: host ? host.wakes : 0,
        timerless: !!host && host.timerless,
        generation: host ? host.generation : -1,
        firstLitMs: host ? host.firstLitMs : null,
        frame: [frame.width, frame.height],
        filesLine: filesLine.textContent,
      };
    },
    trace() { return run ? run.host.trace : null; },
    // The picture as the canvas shows it: one RGB triple per picture pixel,
    // taken at the centre of its block, base64.
    readPicture() {
      const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
      const out = new Uint8Array(frame.width * frame.height * 3);
      for (let y = 0; y < frame.height; ++y) {
        const row = (y * factorY + (factorY >> 1)) * canvas.width;
        for (let x = 0; x < frame.width; ++x) {
          const at = (row + x * factorX + (factorX >> 1)) * 4;
          const to = (y * frame.width + x) * 3;
          out[to] = pixels[at];
          out[to + 1] = pixels[at + 1];
          out[to + 2] = pixels[at + 2];
        }
      }
      let text = '';
      for (let i = 0; i < out.length; i += 0x8000) text += String.fromCharCode.apply(null, out.subarray(i, i + 0x8000));
      return { width: frame.width, height: frame.height, rgb: btoa(text) };
    },
  };

  demoReady.then((map) => {
    demoFiles = map;
    if (!files) files = map;
    start();
  });
})();
