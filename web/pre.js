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
