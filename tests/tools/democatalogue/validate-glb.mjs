// Validates .glb files with the Khronos glTF validator and prints one JSON line per file:
// {"file": ..., "errors": n, "warnings": n, "messages": [{code, severity, message, pointer}]}.
// Usage: node validate-glb.mjs MODULE_DIR FILE...
import { createRequire } from 'module';
import { readFileSync } from 'fs';
import path from 'path';

const [moduleDir, ...files] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(moduleDir), 'index.js'));
const validator = require('gltf-validator');

let failed = false;
for (const file of files) {
    try {
        const report = await validator.validateBytes(new Uint8Array(readFileSync(file)), {
            maxIssues: 200,
            externalResourceFunction: () => Promise.reject(new Error('external resources are not allowed')),
        });
        const messages = (report.issues.messages || [])
            .filter((m) => m.severity <= 1)
            .map((m) => ({ code: m.code, severity: m.severity, message: m.message, pointer: m.pointer }));
        console.log(JSON.stringify({ file, errors: report.issues.numErrors, warnings: report.issues.numWarnings, messages }));
    } catch (e) {
        failed = true;
        console.log(JSON.stringify({ file, errors: 1, warnings: 0, messages: [{ code: 'EXCEPTION', severity: 0, message: String(e) }] }));
    }
}
process.exit(failed ? 2 : 0);
