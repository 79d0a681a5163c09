CREATE TABLE acct (
  id      NUMBER PRIMARY KEY,
  owner   VARCHAR2(10),
  balance NUMBER
);

DECLARE
  v_id  acct.id%TYPE;
  v_bal NUMBER;
BEGIN
  INSERT INTO acct VALUES (1, 'ann', 100);
  INSERT INTO acct (id, owner, balance) VALUES (2, 'bob', 50);
  DBMS_OUTPUT.PUT_LINE('inserted ' || SQL%ROWCOUNT);
  UPDATE acct SET balance = balance + 10;
  DBMS_OUTPUT.PUT_LINE('updated ' || SQL%ROWCOUNT);
  UPDATE acct SET balance = 0 WHERE id = 99;
  IF SQL%NOTFOUND AND NOT SQL%ISOPEN THEN
    DBMS_OUTPUT.PUT_LINE('no row 99, rowcount ' || SQL%ROWCOUNT);
  END IF;
  UPDATE acct SET balance = balance * 2 WHERE id = 1 RETURNING balance INTO v_bal;
  DBMS_OUTPUT.PUT_LINE('ann now ' || v_bal);
  DELETE FROM acct WHERE owner = 'bob' RETURNING id INTO v_id;
  DBMS_OUTPUT.PUT_LINE('deleted ' || v_id || ', found ' || CASE WHEN SQL%FOUND THEN 'yes' END);
  BEGIN
    INSERT INTO acct VALUES (1, 'dup', 0);
  EXCEPTION
    WHEN DUP_VAL_ON_INDEX THEN
      DBMS_OUTPUT.PUT_LINE('duplicate: ' || SQLCODE);
  END;
  COMMIT;
END;
/

DECLARE
  owner   VARCHAR2(10) := 'nobody';
  balance NUMBER := -1;
  n       PLS_INTEGER;
BEGIN
  INSERT INTO acct VALUES (3, 'cy', 5);
  -- the columns win over the variables of the same name
  SELECT COUNT(*) INTO n FROM acct WHERE owner = owner;
  DBMS_OUTPUT.PUT_LINE('owner = owner: ' || n);
  UPDATE acct SET balance = balance + 1 WHERE owner = 'cy';
  SELECT balance INTO n FROM acct WHERE id = 3;
  DBMS_OUTPUT.PUT_LINE('cy has ' || n);
END;
/

<<blk>>
DECLARE
  id NUMBER := 3;
  v  acct.owner%TYPE;
BEGIN
  SELECT owner INTO v FROM acct WHERE id = blk.id;
  DBMS_OUTPUT.PUT_LINE('id 3 is ' || v);
  FOR r IN (SELECT id, owner FROM acct ORDER BY id) LOOP
    UPDATE acct SET owner = UPPER(r.owner) WHERE id = r.id;
  END LOOP;
  FOR r IN (SELECT owner || ':' || balance AS line FROM acct ORDER BY id) LOOP
    DBMS_OUTPUT.PUT_LINE(r.line);
  END LOOP;
END;
/

CREATE OR REPLACE PROCEDURE pay(id IN NUMBER, amount IN NUMBER) IS
BEGIN
  UPDATE acct SET balance = balance + pay.amount WHERE acct.id = pay.id;
  IF SQL%ROWCOUNT = 0 THEN
    RAISE_APPLICATION_ERROR(-20010, 'no account ' || id);
  END IF;
END;
/

DECLARE
  b NUMBER;
BEGIN
  pay(1, 1000);
  SELECT balance INTO b FROM acct WHERE id = 1;
  DBMS_OUTPUT.PUT_LINE('ann has ' || b);
  pay(77, 1);
END;
/
