DECLARE
  s VARCHAR2(100) := 'line one
line two
line three';
  /* a comment
     over two more lines */
BEGIN
  DBMS_OUTPUT.PUT_LINE(LENGTH(s));
  RAISE_APPLICATION_ERROR(-20001, 'after the literal');
END;
/
BEGIN
  DBMS_OUTPUT.PUT_LINE('x'); /* comment
  */ undefined_after_comment := 1;
END;
/
