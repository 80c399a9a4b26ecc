// The level editor's prover: the game's own program in a worker, proving the one level the page
// sends ({name, text}, in {language} with its {catalogue}) and posting how far it has come ({progress}) and the proof ({result}).
// The page ends the worker to cancel; it draws nothing and keeps no save folder.
const smileFiles = {};
const locate = (name) => smileFiles[name] || name;
let job = null;
let ready = false;

function prove() {
  if (!ready || !job) return;
  const path = '/tmp/' + job.name.replace(/[^A-Za-z0-9._-]/g, '_');
  Module.FS.writeFile(path, job.text);
  // Only a language's code names its file; the game reads spoken ones only.
  const language = /^[A-Za-z-]{1,8}$/.test(job.language) ? job.language : '';
  if (language && job.catalogue) {
    try { Module.FS.mkdir('/lang'); } catch (e) { /* there already */ }
    Module.FS.writeFile('/lang/' + language + '.po', job.catalogue);
  }
  job = null;
  postMessage({ result: Module.ccall('smileWebProve', 'string', ['string', 'string'], [path, language]) });
}

var Module = {
  smileProver: true,
  locateFile: locate,
  // The art is never drawn here.
  noImageDecoding: true,
  noAudioDecoding: true,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onRuntimeInitialized: () => { ready = true; prove(); },
};
onmessage = (e) => { job = e.data; prove(); };
importScripts(locate('smileshot.js'));
