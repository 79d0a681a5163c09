-- %TYPE anchors to variables, record fields and whole records.
DECLARE
  TYPE pair_t IS RECORD (k VARCHAR2(5), v NUMBER(4,1));
  base VARCHAR2(3) := 'abc';
  copy_of_base base%TYPE;
  p pair_t;
  q p%TYPE;
  val p.v%TYPE;
BEGIN
  copy_of_base := 'xyz';
  p.k := 'key';
  p.v := 12.34;
  q := p;
  val := 99.95;
  DBMS_OUTPUT.PUT_LINE(copy_of_base || ' ' || q.k || ' ' || q.v || ' ' || val);
  copy_of_base := 'wxyz';
END;
/
