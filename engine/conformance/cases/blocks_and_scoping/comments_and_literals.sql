-- comment lines between units are skipped
DECLARE
  -- a line comment inside the block
  s VARCHAR2(40) := 'not -- a comment'; /* a block
  comment over two lines */
  t VARCHAR2(40) := 'It''s /* kept */';
BEGIN
  DBMS_OUTPUT.PUT_LINE(s); -- trailing comment
  DBMS_OUTPUT.PUT_LINE(t);
  DBMS_OUTPUT.PUT_LINE(q'[q-quoted 'text']');
  DBMS_OUTPUT.PUT_LINE(/* inline */ 'x' || 'y');
END;
/
