-- Neovim 0.7 as the editor server's client: open a file of a small workspace (CR LF lines,
-- read as cp437), wait for its diagnostics, ask for symbols, definition and references, edit
-- the buffer and wait for the new diagnostics, then let Neovim apply a range formatting and a
-- rename itself and ask for a routine's callers. Every wait is for a state, with a guard against a server that never answers;
-- any failure ends nvim with status 1, success with 0.
local GUARD_MS = 20000

local function check()
  local server = assert(os.getenv('SCRIVLOX_LSP'), 'SCRIVLOX_LSP is not set')
  local root = assert(os.getenv('SCRIVLOX_WORKSPACE'), 'SCRIVLOX_WORKSPACE is not set')
  local published = {}
  local client_id = vim.lsp.start_client({
    name = 'scrivlox',
    cmd = { server },
    root_dir = root,
    workspace_folders = { { uri = vim.uri_from_fname(root), name = 'workspace' } },
    flags = { debounce_text_changes = 0 },
    handlers = {
      ['textDocument/publishDiagnostics'] = function(err, result, ctx, config)
        table.insert(published, result)
        return vim.lsp.handlers['textDocument/publishDiagnostics'](err, result, ctx, config)
      end,
    },
  })
  assert(client_id, 'the server did not start')
  vim.cmd('edit ' .. vim.fn.fnameescape(root .. '/main.prg'))
  -- .prg is taken for another language.
  vim.bo.filetype = 'foxpro'
  local buf = vim.api.nvim_get_current_buf()
  local uri = vim.uri_from_bufnr(buf)
  assert(vim.lsp.buf_attach_client(buf, client_id), 'the buffer did not attach')

  local function last_for_buffer()
    for i = #published, 1, -1 do
      if published[i].uri == uri then return published[i] end
    end
  end
  assert(vim.wait(GUARD_MS, function() return last_for_buffer() ~= nil end, 10),
    'no diagnostics came')
  local d = last_for_buffer().diagnostics
  assert(#d == 1, 'expected one diagnostic, got ' .. vim.inspect(d))
  -- The stray ENDIF of line 6, after a TAB.
  assert(d[1].range.start.line == 5 and d[1].range.start.character == 1,
    'the diagnostic is not at the ENDIF: ' .. vim.inspect(d[1].range))

  local client = vim.lsp.get_client_by_id(client_id)
  local function ask(method, params)
    local reply, err = client.request_sync(method, params, GUARD_MS, buf)
    assert(reply and not reply.err, method .. ' failed: ' .. vim.inspect(err or reply))
    return reply.result
  end
  local symbols = ask('textDocument/documentSymbol', { textDocument = { uri = uri } })
  local names = {}
  local function collect(list)
    for _, s in ipairs(list or {}) do
      table.insert(names, s.name)
      collect(s.children)
    end
  end
  collect(symbols)
  assert(vim.tbl_contains(names, 'Shown'), 'no routine Shown among ' .. vim.inspect(names))

  -- From the call on line 2 to the routine in the other file.
  local defs = ask('textDocument/definition',
    { textDocument = { uri = uri }, position = { line = 1, character = 4 } })
  assert(#defs == 1 and defs[1].uri:match('lib%.prg$') and defs[1].range.start.line == 0,
    'definition: ' .. vim.inspect(defs))
  local refs = ask('textDocument/references', {
    textDocument = { uri = uri }, position = { line = 1, character = 4 },
    context = { includeDeclaration = true } })
  assert(#refs == 2, 'references: ' .. vim.inspect(refs))

  -- The stray line deleted: the new diagnostics are empty.
  local before = #published
  vim.api.nvim_buf_set_lines(buf, 5, 6, false, {})
  assert(vim.wait(GUARD_MS, function()
    local last = last_for_buffer()
    return #published > before and last and #last.diagnostics == 0
  end, 10), 'no new diagnostics after the edit: ' .. vim.inspect(last_for_buffer()))

  -- Neovim applies the edits of a range formatting (lines 3 and 4) and of a rename, in its
  -- own offsets, on a line where "é" stands before the name.
  local function line(n) return vim.api.nvim_buf_get_lines(buf, n - 1, n, false)[1] end
  vim.lsp.buf.range_formatting({ tabSize = 3, insertSpaces = true }, { 3, 0 }, { 4, 0 })
  assert(vim.wait(GUARD_MS, function() return line(4) == '   ? x' end, 10),
    'range formatting: ' .. vim.inspect(vim.api.nvim_buf_get_lines(buf, 0, -1, false)))
  vim.api.nvim_win_set_cursor(0, { 9, 0 })
  vim.lsp.buf.rename('nWidth')
  assert(vim.wait(GUARD_MS, function() return line(10) == '\t? "é", nWidth' end, 10),
    'rename: ' .. vim.inspect(vim.api.nvim_buf_get_lines(buf, 7, 11, false)))
  assert(line(8) == 'LOCAL nWidth' and line(9) == 'nWidth = 1', 'rename: ' .. line(8) .. line(9))

  -- The callers of Total, in the other file.
  local items = ask('textDocument/prepareCallHierarchy',
    { textDocument = { uri = uri }, position = { line = 1, character = 4 } })
  assert(#items == 1 and items[1].name == 'Total', 'call hierarchy: ' .. vim.inspect(items))
  local incoming = ask('callHierarchy/incomingCalls', { item = items[1] })
  assert(#incoming == 1 and incoming[1].fromRanges[1].start.line == 1,
    'incoming calls: ' .. vim.inspect(incoming))
  client.stop()
end

local ok, err = pcall(check)
if ok then
  vim.cmd('qall!')
else
  io.stderr:write('nvim client: ' .. tostring(err) .. '\n')
  vim.cmd('cquit 1')
end
