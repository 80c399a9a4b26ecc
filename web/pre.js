// The page's side of the save folder: IndexedDB under /save, read before the game starts and
// written after every committed change.
Module.smileMountSave = function (dir, start) {
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  let flushing = false;
  let again = false;
  Module.smileFlush = function () {
    if (flushing) { again = true; return; }
    flushing = true;
    FS.syncfs(false, function (err) {
      flushing = false;
      if (err) console.error('saving progress failed: ' + err);
      if (again) { again = false; Module.smileFlush(); }
    });
  };
  FS.syncfs(true, function (err) {
    if (err) console.error('reading saved progress failed: ' + err);
    start();
  });
};

// The editor's proofs, each in a worker of its own (prove.js, a second copy of the program that
// only proves): the game starts one, asks it each frame how far it is, and ends it when done or
// cancelled.
Module.smileProofs = new Map();
Module.smileProofsStarted = 0;
Module.smileProveStart = function (text, name, language, catalogue) {
  if (typeof Worker === 'undefined') return 0;
  const proof = { progress: 0, result: null, worker: null };
  try {
    proof.worker = new Worker(Module.locateFile ? Module.locateFile('prove.js', '') : 'prove.js');
  } catch (e) {
    console.warn('no prover: ' + e);
    return 0;
  }
  proof.worker.onmessage = function (e) {
    if (typeof e.data.progress === 'number') proof.progress = e.data.progress;
    if (typeof e.data.result === 'string') {
      proof.result = e.data.result;
      proof.worker.terminate();
    }
  };
  proof.worker.onerror = function (e) {
    e.preventDefault();
    proof.result = 'the prover stopped: ' + (e.message || 'no reason given');
    proof.worker.terminate();
  };
  proof.worker.postMessage({ name: name, text: text, language: language || '', catalogue: catalogue || '' });
  const id = ++Module.smileProofsStarted;
  Module.smileProofs.set(id, proof);
  return id;
};
Module.smileProveProgress = function (id) {
  const proof = Module.smileProofs.get(id);
  return proof ? proof.progress : 0;
};
Module.smileProveResult = function (id) {
  const proof = Module.smileProofs.get(id);
  return proof ? proof.result : 'the prover is gone';
};
Module.smileProveEnd = function (id) {
  const proof = Module.smileProofs.get(id);
  if (!proof) return;
  proof.worker.terminate();
  Module.smileProofs.delete(id);
};

// The game's clipboard: what it copies goes to the browser's too where the page may write
// there; what the player pastes into the page is what the game's paste reads.
Module.smileClipboardText = '';
Module.smileCopy = function (text) {
  Module.smileClipboardText = text;
  if (typeof navigator !== 'undefined' && navigator.clipboard && navigator.clipboard.writeText)
    navigator.clipboard.writeText(text).catch(function () {});
};
if (typeof document !== 'undefined') {
  document.addEventListener('paste', function (e) {
    const text = e.clipboardData && e.clipboardData.getData('text/plain');
    if (text) Module.smileClipboardText = text.trim();
  });
}
